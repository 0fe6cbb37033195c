#pragma once
// The navigation of a Video CD 2.0 disc: PSD.VCD, one play sequence descriptor per place a
// player can be (menus as selection lists, titles, chapters, playlists and play-all as play
// lists, one end list), and LOT.VCD, the table from list id to descriptor offset.
#include "model/ByteWriter.h"
#include "model/Project.h"
#include "vcd/VCDLayout.h"

#include <compare>
#include <map>
#include <optional>
#include <vector>

namespace tamber::VCDAuthor {

class PSD {
public:
    struct Kind {
        enum class Case : std::uint8_t { menu, title, chapter, playlist, playAll, end };
        Case is = Case::end;
        int index = 0;   // the menu, media item or playlist
        int chapter = 0; // chapter: its number, from 1

        static Kind menu(int i) { return {Case::menu, i, 0}; }
        static Kind title(int i) { return {Case::title, i, 0}; }
        static Kind chapterOf(int i, int c) { return {Case::chapter, i, c}; }
        static Kind playlist(int i) { return {Case::playlist, i, 0}; }
        static Kind playAll() { return {Case::playAll, 0, 0}; }
        static Kind end() { return {Case::end, 0, 0}; }
        friend auto operator<=>(const Kind&, const Kind&) = default;
    };

    explicit PSD(Project project);

    const Project& project() const { return project_; }
    // The descriptors in writing order; the First Play list comes first.
    const std::vector<Kind>& order() const { return order_; }
    // List ids from 1 by position in order; the end list has none.
    const std::map<Kind, int>& lid() const { return lid_; }
    // The largest list id assigned: what INFO.VCD declares as the highest list id.
    int highestListID() const;

    // Bytes of PSD.VCD: every descriptor rounded up to a multiple of 8.
    long long length() const;
    std::map<Kind, long long> offsets() const;
    // PSD.VCD, exactly length() bytes. segments: one per menu in menu order; entries: in
    // ENTRIES.VCD order; chapterLSNs: per media item, the LSN of each chapter start.
    Bytes data(const std::vector<Segment>& segments, const std::vector<EntryPoint>& entries,
               const std::vector<std::vector<int>>& chapterLSNs) const;
    // LOT.VCD: 65,536 bytes.
    Bytes lot() const;

    // The list a target leads to, with the media item playing (none: nothing plays).
    static Kind kind(const PlayTarget& target, const Project& project, std::optional<int> playing);
    // The menu to go back to from a media item (none or negative: from no item).
    static Kind returnMenu(const Project& project, std::optional<int> media);
    // The track numbers the playlist plays: at most 30.
    static std::vector<int> playlistTracks(const Project& project, int playlist);

private:
    long long size(const Kind& kind) const;

    Project project_;
    std::vector<Kind> order_;
    std::map<Kind, int> lid_;
};

// A menu time-out as the one-byte wait of a selection list: 255 waits for ever, 1 to 60
// seconds as themselves, longer in steps of 10 s up to 254.
int waitCode(double seconds);

} // namespace tamber::VCDAuthor
