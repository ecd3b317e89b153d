// Placeholder translation unit until the first backend lands.
namespace vel::platform {
int platformLinuxAnchor() { return 0; }
} // namespace vel::platform
