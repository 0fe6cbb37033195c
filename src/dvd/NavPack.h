#pragma once
// The presentation control (PCI) and data search (DSI) information of one navigation pack.
#include "dvd/VOBSWriter.h"

#include <cstdint>

namespace tamber {

// Rewrites the PCI and DSI data of VOBU i's NAV pack (2048 bytes at pack), whose VOB set
// places the stream's first pack at sector base. Packet headers stay as the encoder wrote them.
void fillNav(std::uint8_t* pack, const VOBStream& stream, std::size_t i, std::int64_t base, const CellPlan& cell,
             bool pal);

} // namespace tamber
