/*
 * Builds the parts of a small presentation package as strings and imports a package while
 * recording the commands and events sent. The package builder nests three helpers: relationship
 * lists, a root element with its namespaces, and an empty shape tree with room for shapes. It
 * returns text only, while the import takes a path, so a caller has to store the package in
 * between. Texts are joined without XML escaping, so callers pass markup that is already well
 * formed.
 */
#include "collab/ooxml/io/presentation/importer/testing/import_recorder.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "collab/ooxml/io/presentation/importer/presentation_importer.h"
#include "collab/ooxml/observe/observers.h"

namespace brevane::docs::ooxml::importer::slide::testing {
namespace {

// Ends in a slash so that a relationship type can be appended directly; `Part` cuts that slash off
// to get the namespace bound to `r`.
constexpr std::string_view kRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr std::string_view kP = "http://schemas.openxmlformats.org/presentationml/2006/main";
constexpr std::string_view kA = "http://schemas.openxmlformats.org/drawingml/2006/main";

// Each row is an id, the last segment of the type and a target. The target is relative to the
// folder of the part that owns the list, hence "../" in those of slides, layouts and masters.
std::string Rels(const std::vector<std::tuple<std::string, std::string, std::string>>& rows) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const auto& [id, type, target] : rows) {
    xml += "<Relationship Id=\"" + id + "\" Type=\"" + std::string(kRel) + type + "\" Target=\"" +
           target + "\"/>";
  }
  return xml + "</Relationships>";
}

// `prefix` is bound to the presentation namespace, beside the fixed `a` and `r`. It must differ
// from those two, or the root would declare the same prefix twice and not parse.
std::string Part(std::string_view root, std::string_view body, std::string_view prefix = "p") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><" + std::string(prefix) +
         ":" + std::string(root) + " xmlns:a=\"" + std::string(kA) + "\" xmlns:r=\"" +
         std::string(kRel.substr(0, kRel.size() - 1)) + "\" xmlns:" + std::string(prefix) + "=\"" +
         std::string(kP) + "\">" + std::string(body) + "</" + std::string(prefix) + ":" +
         std::string(root) + ">";
}

// The root group takes id 1, so shapes passed in need other ids to stay unique. They go after
// `grpSpPr`, where the schema expects the children of the group.
std::string ShapeTree(std::string_view prefix = "p", std::string_view shapes = "") {
  const std::string p(prefix);
  return "<" + p + ":cSld><" + p + ":spTree><" + p + ":nvGrpSpPr><" + p +
         ":cNvPr id=\"1\" name=\"\"/><" + p + ":cNvGrpSpPr/><" + p + ":nvPr/></" + p +
         ":nvGrpSpPr><" + p + ":grpSpPr/>" + std::string(shapes) + "</" + p + ":spTree></" + p +
         ":cSld>";
}

}  // namespace

// A text box with the local id `id` and the paragraphs `paragraphs`.
std::string TextBox(int id, std::string_view paragraphs) {
  // The prefix `p` is fixed here, so these boxes fit a `Deck` whose prefix is "p"; under another
  // one, `p` would be undeclared.
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) +
         "\" name=\"Text\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off "
         "x=\"10\" y=\"20\"/><a:ext cx=\"300\" cy=\"40\"/></a:xfrm></p:spPr><p:txBody><a:bodyPr/>" +
         std::string(paragraphs) + "</p:txBody></p:sp>";
}

// One master with one layout, and the slides named, each on that layout with `shapes`.
Files Deck(int slides, std::string_view prefix, std::string_view shapes) {
  std::string list;
  // "rId1" and "rId2" are taken. Slides append their number to "rId1", giving rId11, rId12 and so
  // on, which can't collide with them.
  std::vector<std::tuple<std::string, std::string, std::string>> presentation_rels = {
      {"rId1", "slideMaster", "slideMasters/slideMaster1.xml"},
      {"rId2", "theme", "theme/theme1.xml"}};
  Files files;
  for (int i = 1; i <= slides; ++i) {
    const std::string n = std::to_string(i);
    // The list names the slides in the reverse order of their relationships.
    presentation_rels.emplace_back("rId1" + n, "slide", "slides/slide" + n + ".xml");
    // Each entry is put in front of the earlier ones: 3 slides give the ids 258, 257, 256 with
    // rId13, rId12, rId11. The ids start at 256, the lowest the format allows for a slide.
    list = "<" + std::string(prefix) + ":sldId id=\"" + std::to_string(255 + i) + "\" r:id=\"rId1" +
           n + "\"/>" + list;
    files.emplace_back("ppt/slides/slide" + n + ".xml",
                       Part("sld", ShapeTree(prefix, shapes), prefix));
    files.emplace_back("ppt/slides/_rels/slide" + n + ".xml.rels",
                       Rels({{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"}}));
  }
  const std::string p(prefix);
  // The fixed parts can be built only now, as the presentation part needs the finished slide list
  // and its relationships. Inserting them at the front makes the content types the first entry of
  // the package.
  files.insert(
      files.begin(),
      {{"[Content_Types].xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
        "Extension=\"rels\" ContentType=\"application/"
        "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/><Override PartName=\"/ppt/presentation.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.presentationml.presentation.main+xml\"/></Types>"},
       {"_rels/.rels", Rels({{"rId1", "officeDocument", "ppt/presentation.xml"}})},
       {"ppt/presentation.xml",
        Part("presentation",
             "<" + p + ":sldMasterIdLst><" + p +
                 ":sldMasterId id=\"2147483648\" r:id=\"rId1\"/></" + p + ":sldMasterIdLst><" + p +
                 ":sldIdLst>" + list + "</" + p + ":sldIdLst><" + p +
                 ":sldSz cx=\"9144000\" cy=\"6858000\"/><" + p +
                 ":notesSz cx=\"6858000\" cy=\"9144000\"/>",
             prefix)},
       {"ppt/_rels/presentation.xml.rels", Rels(presentation_rels)},
       {"ppt/slideMasters/slideMaster1.xml",
        Part(
            "sldMaster",
            ShapeTree(prefix) + "<" + p +
                ":clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" "
                "accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" "
                "accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/><" +
                p + ":sldLayoutIdLst><" + p + ":sldLayoutId id=\"2147483649\" r:id=\"rId1\"/><" +
                p + ":sldLayoutId id=\"2147483650\" r:id=\"rId1\"/></" + p + ":sldLayoutIdLst>",
            prefix)},
       {"ppt/slideMasters/_rels/slideMaster1.xml.rels",
        Rels({{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"},
              {"rId2", "theme", "../theme/theme1.xml"}})},
       {"ppt/slideLayouts/slideLayout1.xml", Part("sldLayout", ShapeTree(prefix), prefix)},
       {"ppt/slideLayouts/_rels/slideLayout1.xml.rels",
        Rels({{"rId1", "slideMaster", "../slideMasters/slideMaster1.xml"}})},
       {"ppt/theme/theme1.xml", "<?xml version=\"1.0\"?><a:theme xmlns:a=\"" + std::string(kA) +
                                    "\" name=\"Office\"><a:themeElements/></a:theme>"}});
  return files;
}

void ImportRecorder::Notify(std::shared_ptr<core::Command> command) {
  // The cast is not checked at run time, so this recorder suits an importer that sends slide
  // commands only.
  commands.push_back(std::static_pointer_cast<core::slide::SlideCommand>(std::move(command)));
}

void ImportRecorder::Notify(std::shared_ptr<core::ImportEvent> event) {
  // Only the type is kept, as a number; the event itself is not held.
  events.push_back(static_cast<int>(event->type));
}

RecordedImport ImportPresentation(const std::string& path) {
  // A static local is initialised once, so the observers are registered on the first call and not
  // again on later ones, and in each case before the import runs.
  static const bool kObservers = (observe::RegisterTypeObservers(), true);
  (void)kObservers;
  auto recorder = std::make_shared<ImportRecorder>();
  PresentationImporter importer;
  // The recorder is both kinds of listener, so the explicit conversions choose which `Regist`
  // overload is meant. Both pointers share ownership of the same object.
  importer.Regist(std::shared_ptr<CommandListener>(recorder));
  importer.Regist(std::shared_ptr<ImportEventListener>(recorder));
  ErrorRef error = importer.Import(path, ImportConfig());
  // The recorder is returned on failure too, so what was sent before the error can still be read.
  return {std::move(recorder), std::move(error)};
}

}  // namespace brevane::docs::ooxml::importer::slide::testing
