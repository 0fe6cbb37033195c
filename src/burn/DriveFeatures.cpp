/*
 * Sends one SCSI command to the drive and looks for a single feature in its answer; a failure at
 * any step ends in false.
 */
#include "burn/DriveFeatures.h"

#include <array>
#include <cstdint>
#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tamber {

bool writesBluray(const std::string& devicePath) {
    if (!devicePath.starts_with("/dev/")) return false;
    // O_NONBLOCK lets the open succeed on a drive with no disc in it.
    const int fd = ::open(devicePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;

    constexpr std::uint16_t bdWrite = 0x0041;
    // GET CONFIGURATION, "one feature" (RT 2) starting at BD Write.
    std::array<std::uint8_t, 10> command{0x46, 0x02, bdWrite >> 8, bdWrite & 0xFF, 0, 0, 0, 0, 64, 0};
    std::array<std::uint8_t, 64> reply{};
    std::array<std::uint8_t, 32> sense{};
    sg_io_hdr_t io{};
    io.interface_id = 'S';
    io.dxfer_direction = SG_DXFER_FROM_DEV;
    io.cmd_len = command.size();
    io.cmdp = command.data();
    io.dxfer_len = reply.size();
    io.dxferp = reply.data();
    io.mx_sb_len = sense.size();
    io.sbp = sense.data();
    io.timeout = 5000;
    const bool asked = ::ioctl(fd, SG_IO, &io) == 0 && (io.info & SG_INFO_OK_MASK) == SG_INFO_OK;
    ::close(fd);
    if (!asked) return false;

    // An 8-byte header, then the feature descriptor when the drive has it.
    const std::uint32_t length = std::uint32_t(reply[0]) << 24 | reply[1] << 16 | reply[2] << 8 | reply[3];
    // The length does not count its own four bytes: the header's other 4 and the first 4 of a
    // descriptor make 8, so a smaller value means no feature came back.
    if (length < 4 + 4) return false;
    const std::uint16_t code = std::uint16_t(reply[8] << 8 | reply[9]);
    // The descriptor must name the feature asked for.
    return code == bdWrite;
}

} // namespace tamber
