#pragma once
// A collapsible inspector section: a black header (chevron and title in the theme's blue) over
// its content. Whether it is closed is kept by key (the title up to an em dash) in the user
// setting "inspectorClosedSections", shared by every section of every window and every launch.
#include "editor/StoredSettings.h"

#include <QAbstractButton>
#include <QWidget>

class QVariantAnimation;

namespace tamber::ui {

// The header: one click toggles the section.
class InspectorSectionHeader : public QAbstractButton {
    Q_OBJECT
public:
    explicit InspectorSectionHeader(QWidget* parent = nullptr);

    // 0 while the section is closed, 90 while open (the chevron points down).
    void setChevronAngle(double degrees);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double angle_ = 90;
};

class InspectorSection : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* settingKey = StoredSettings::Key::inspectorClosedSections;

    InspectorSection(const QString& title, QWidget* content, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return title_; }
    QString key() const;
    bool isClosed() const;

    // The stored list of closed keys, one a line.
    static QString closedList();

private:
    void toggle();
    void refresh(bool animated);

    QString title_;
    InspectorSectionHeader* header_;
    QWidget* content_;
    QVariantAnimation* turn_;
    bool shownClosed_ = false;
};

} // namespace tamber::ui
