// Fixed texts of the configuration document, in code page 936.
#pragma once

#include <string_view>

namespace kv {

// "欢迎使用三菱变频器配置向导"
inline constexpr std::string_view kWelcomeText =
    "\xBB\xB6\xD3\xAD\xCA\xB9\xD3\xC3\xC8\xFD\xC1\xE2\xB1\xE4\xC6\xB5\xC6\xF7\xC5\xE4\xD6\xC3"
    "\xCF\xF2\xB5\xBC";
// "第" + level + "层设备地址超出范围"
inline constexpr std::string_view kLevelMessageHead = "\xB5\xDA";
inline constexpr std::string_view kLevelMessageTail =
    "\xB2\xE3\xC9\xE8\xB1\xB8\xB5\xD8\xD6\xB7\xB3\xAC\xB3\xF6\xB7\xB6\xCE\xA7";
// The host's serial settings page, which the wizard loads.
inline constexpr std::string_view kSettingsPageLibrary = "Tambervoulse.dll";

}  // namespace kv
