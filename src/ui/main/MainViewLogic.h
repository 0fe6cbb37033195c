#pragma once
// The editor window's measures that need no widget: how wide the two side columns are and how
// high the timeline stands, from the columns row's size, the texts the columns must show and the
// height the user dragged the timeline to.
namespace tamber::ui::MainViewLogic {

// The outer measures of the editor's content, in pixels.
inline constexpr int minimumWidth = 1180, minimumHeight = 720;
inline constexpr int sideInset = 8, bottomInset = 4, rowGap = 6;
inline constexpr int stripHeight = 56, stripPadding = 8, stripSpacing = 10;
inline constexpr int infoBarHeight = 30;
inline constexpr int handleHeight = 9;
inline constexpr int viewerMinimum = 260, timelineMinimum = 120, timelineAutomatic = 170;
inline constexpr int centreMinimum = 560;
inline constexpr int leftMinimum = 210, inspectorMinimum = 260;
inline constexpr int mediaMinimum = 200, menusMinimum = 150, saveGap = 6;

// A fifth of the columns row's width, rounded to a whole pixel (halves away from zero).
double fifth(double width);

// The left column: at least the widest media details line (or 210), growing with longer names
// up to a fifth of the row. `mediaDetails` and `media` are ColumnFit's figures (0: none).
double leftWidth(double width, double mediaDetails, double media);
// The inspector: what its longest picker text wants, at least 260 and at most a fifth of the
// row (but never under 260).
double inspectorWidth(double width, double inspectorFit);

// The timeline in a columns row `height` high, with the stored height (0 or less: automatic).
// Never under 120 nor under `least`, the height its tools and track need to show whole, and
// never so high that the viewer gets less than 260 while the row allows it.
double timelineHeight(double height, double stored, double least = 0);
// The height a drag stores: the height at the drag's start less its downward movement, kept
// between 120 (or `least`) and what leaves the viewer 260.
double draggedHeight(double height, double dragStart, double dy, double least = 0);

} // namespace tamber::ui::MainViewLogic
