#pragma once
// What assistive tools see of the painted timeline: the track's lane ("Thumbnails"), its marks
// ("Chapter 2: Bridge", "Slide 2"), the "In point" and "Out point" handles with their times and
// the playhead as a slider, each a child with its role, name, value and place. The part that has
// the keys (the picked mark, else the playhead) is the focused one.
class QAccessibleInterface;

namespace tamber::ui {

class TimelineTrack;

// Installs the factory that gives the track its interface (once per process).
void installTimelineAccessibility();
// A new interface for the track's part with the key (kind × 1000 + index); the caller registers it.
QAccessibleInterface* timelinePartInterface(TimelineTrack* track, int key);
// That key for a part's kind and index.
int timelinePartKey(int kind, int index);

} // namespace tamber::ui
