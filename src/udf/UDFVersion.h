#pragma once

namespace tamber {

// v102: UDF 1.02 with an ISO 9660 bridge (DVD-Video).
// v250: UDF 2.50 with a metadata partition and no ISO 9660 part (BDMV kinds).
enum class UDFVersion { v102, v250 };

} // namespace tamber
