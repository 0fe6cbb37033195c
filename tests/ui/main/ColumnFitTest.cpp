#include "ui/main/ColumnFit.h"

#include "ui/theme/Fonts.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

namespace tamber::ui {
namespace {

double measuredOneByOne(const QStringList& texts, const QFont& font) {
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& t : texts) widest = std::max(widest, std::ceil(metrics.horizontalAdvance(t)));
    return widest;
}

// Only the texts that may be the widest are shaped; the answer is still the one that measuring
// every text gives, whatever narrows or widens a line when it is shaped: kerning, ligatures,
// joined letters, marks, pairs of halves, and texts of many narrow letters against few wide ones.
TEST(ColumnFit, TheWidestTextIsTheOneMeasuringEveryTextFinds) {
    const QStringList tricky{QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiii"), QStringLiteral("WWWWWWWWW"),
                             QStringLiteral("AVAVAVAVAVAVAVAV"), QStringLiteral("office affluent fjord"),
                             QString::fromUtf8("سلام عليكم يا أصدقاء"), QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301"),
                             QString::fromUtf8("\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC"),
                             QString::fromUtf8("日本語のメニュー"), QString(), QStringLiteral("1. Clip 9999")};
    for (const QFont& font : {themeFont(12, QFont::DemiBold), themeFont(13, QFont::Normal)}) {
        for (const QString& odd : tricky) {
            // The odd one out among many plain names, first, last and alone.
            QStringList many;
            for (int i = 0; i < 3000; ++i) many << QStringLiteral("%1. Clip %2").arg(i + 1).arg(i);
            for (const QStringList& texts : {many + QStringList{odd}, QStringList{odd} + many, QStringList{odd}}) {
                SCOPED_TRACE(odd.toStdString());
                EXPECT_EQ(ColumnFit::widestText(texts, font), measuredOneByOne(texts, font));
            }
        }
        EXPECT_EQ(ColumnFit::widestText(tricky, font), measuredOneByOne(tricky, font));
        EXPECT_EQ(ColumnFit::widestText({}, font), 0);
    }
}

} // namespace
} // namespace tamber::ui
