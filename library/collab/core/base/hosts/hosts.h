// The hosts of the office suite's own services. Names under .invalid never resolve; a deployment
// puts its own here.
#pragma once

#include <array>
#include <string_view>

namespace brevane::docs::core::hosts {

// The host of the suite's XML extension namespaces. It is never contacted.
inline constexpr std::string_view kSchemaHost = "schemas.brevane.invalid";

// The suite's documents service.
inline constexpr std::string_view kDocsHost = "docs.brevane.invalid";

// The suite's video service.
inline constexpr std::string_view kVideoHost = "video.brevane.invalid";

// The enterprise messenger's documents service, and its image servers.
inline constexpr std::string_view kOstrelDocsHost = "docs.ostrel.invalid";
inline constexpr std::array<std::string_view, 2> kOstrelImageHosts = {"image1.ostrel.invalid",
                                                                      "image2.ostrel.invalid"};

// Services of others whose pages can be embedded in a document.
inline constexpr std::string_view kInterfaceDesignHost = "interface-design.invalid";
inline constexpr std::string_view kVideoPlayerHost = "video-player.invalid";
inline constexpr std::string_view kDiagramHost = "diagram.invalid";
inline constexpr std::string_view kMusicHost = "music.invalid";
inline constexpr std::string_view kNotesHost = "notes.invalid";
inline constexpr std::string_view kGraphicDesignHost = "graphic-design.invalid";
inline constexpr std::string_view kPrototypeHost = "prototype.invalid";
inline constexpr std::string_view kSecondPrototypeHost = "second-prototype.invalid";
inline constexpr std::string_view kCadViewerHost = "cad-viewer.invalid";

}  // namespace brevane::docs::core::hosts
