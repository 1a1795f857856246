// OS/2 paths ("C:\DIR\FILE.EXT") on the host file system.
//
// Drive Z: is the host root; drives A: to Y: exist when the environment
// variable OS2_DRIVE_<letter> maps them to a host directory. OS/2 file
// systems are case-insensitive, so a component that does not exist exactly
// is matched without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os2 {

constexpr int kDriveCount = 26;  // drive numbers 0 = A: ... 25 = Z:
constexpr int kRootDrive = 25;   // Z:, the host root

// The host directory of a drive, without a trailing '/' except for "/"
// itself; nothing when the drive is not mapped.
std::optional<std::string> DriveRoot(int drive);

// The host path of an OS/2 path; a path without a drive or without a leading
// backslash is taken from the current directory of its drive. Nothing when
// the drive does not exist.
std::optional<std::string> HostPathFromOs2(std::string_view os2Path);

// The OS/2 path of a host path, on the drive whose root is its longest
// prefix (Z: when no other drive holds it).
std::string Os2PathFromHost(std::string_view hostPath);

// Splits an OS/2 path into its drive (from "X:", else the default drive) and
// the rest.
struct DrivePath {
  int drive;
  std::string_view rest;
};
DrivePath SplitDrive(std::string_view os2Path);

}  // namespace os2
