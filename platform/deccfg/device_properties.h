// The system properties from which the stand-in configuration library learns about the device.
#pragma once

namespace platform {

// "speaker" (the default), "headphone", "hdmi", "miracast", or anything else for no endpoint.
inline constexpr const char* kDeviceProperty = "vendor.korva.device.active";
// Default 2.
inline constexpr const char* kHdmiChannelsProperty = "vendor.korva.device.hdmi_channels";
// Switches, 0 by default.
inline constexpr const char* kMonoSpeakerProperty = "vendor.korva.device.mono_speaker";
inline constexpr const char* kPortraitProperty = "vendor.korva.device.portrait";
inline constexpr const char* kSpecialParamsProperty = "vendor.korva.device.special_params";

}  // namespace platform
