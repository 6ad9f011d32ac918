// The observers at work inside the mapping: XML in, XML out.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/limits/limits.h"
#include "collab/ooxml/io/base/asset_manager.h"
#include "collab/ooxml/io/exporter/context/package_context.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/io/importer/context/package_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/importer/handler/handler_factory.h"
#include "collab/ooxml/io/importer/handler/tree_node_processor.h"
#include "collab/ooxml/io/importer/slide/presentation_cache.h"
#include "collab/ooxml/observe/observers.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/pb/package_files.h"
#include "collab/ooxml/pb/sheet.pb.h"
#include "collab/ooxml/pb/slide.pb.h"
#include "collab/ooxml/pb/word.pb.h"
#include "collab/ooxml/reader/xml_reader.h"
#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml {
namespace {

// The tree as compact text, without namespace declarations.
void Show(const TreeNode& node, std::string& out) {
  out += "<" + node.name;
  for (const auto [name, value] : node.attributes) {
    out.append(" ").append(name).append("=\"").append(value).append("\"");
  }
  out += ">";
  for (const TreeNodePtr& child : node.children) Show(*child, out);
  out += node.text + "</" + node.name + ">";
}

std::unique_ptr<google::protobuf::Message> NewMessage(std::string_view type) {
  const google::protobuf::Descriptor* descriptor = model::FindMirrorMessage(type);
  if (!descriptor) return nullptr;
  return std::unique_ptr<google::protobuf::Message>(
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
}

// A package around the mapping: a part with relationships to read, and a slide part to write.
struct Fixture {
  Fixture() {
    observe::RegisterTypeObservers();
    auto source = std::make_shared<Part>(reltype::kSlide, "/ppt/slides/slide1.xml", "");
    for (const auto& [id, type, target, external] :
         std::initializer_list<std::tuple<const char*, std::string_view, const char*, bool>>{
             {"rId1", reltype::kImage, "/ppt/media/image1.png", false},
             {"rId2", reltype::kHyperlink, "mailto:a@example.invalid", true},
             {"rId3", reltype::kSlide, "/ppt/slides/slide2.xml", false},
             {"rId6", reltype::kSlide, "/ppt/slides/slide9.xml", false},
             {"rId4", reltype::kFootnotes, "/word/footnotes.xml", false},
             {"rId5", reltype::kStyles, "/word/styles.xml", false}}) {
      auto part = std::make_shared<Part>(type, target, "");
      part->external = external;
      source->AddRelationship(id, type, part);
    }
    import_package = std::make_shared<importer::PackageContext>(std::make_shared<Package>());
    import_part = std::make_shared<importer::PartContext>(source, import_package);
    // The deck's slide list holds slide2 and not slide9.
    importer::slide::GetOrCreateSlideExtra(*import_part)
        ->cache()
        .set_slide_id(import_part->PartGlobalIDByLocation("/ppt/slides/slide2.xml"), 0);

    export_package = std::make_shared<exporter::PackageContext>();
    export_package->asset_manager = std::make_shared<exporter::DefaultAssetManager>();
    auto written = std::make_shared<Part>(reltype::kSlide, "/ppt/slides/slide1.xml", "");
    written->can_have_rels = true;
    export_part =
        std::make_shared<exporter::PartContext>(core::DocsType::kSlide, written, export_package);
  }
  std::shared_ptr<ImportContext> Importing(bool with_part) const {
    auto context = std::make_shared<ImportContext>();
    if (with_part) {
      context->part_context = import_part;
      context->document_kind = DocumentKind::kPresentation;
    }
    return context;
  }
  std::shared_ptr<ExportContext> Exporting(bool with_part, core::DocsType kind) const {
    auto context = std::make_shared<ExportContext>();
    context->docs_type = kind;
    if (with_part) {
      context->part_context = export_part;
      context->relationships = std::make_shared<exporter::RelationshipSet>();
    }
    return context;
  }

  std::shared_ptr<importer::PackageContext> import_package;
  std::shared_ptr<importer::PartContext> import_part;
  std::shared_ptr<exporter::PackageContext> export_package;
  std::shared_ptr<exporter::PartContext> export_part;
};

// Imports `xml` as `type` and exports the message again; empty on failure.
std::string Trip(const Fixture& package, std::string_view type, std::string_view xml,
                 bool import_part, bool export_part, core::DocsType kind = core::DocsType::kSlide) {
  ErrorOr<TreeNodePtr> tree = ReadXmlFromString(xml);
  if (!tree.ok()) return "unreadable";
  const std::unique_ptr<google::protobuf::Message> message = NewMessage(type);
  if (!message) return "no such type";
  if (!rio::ImportMessage(*tree, *message, package.Importing(import_part))) return "no import";
  TreeNodePtr root = MakeNode((*tree)->name);
  if (!rio::ExportMessage(*message, root, package.Exporting(export_part, kind))) return "no export";
  std::string out;
  Show(*root, out);
  return out;
}

struct Case {
  std::string_view type;
  std::string_view xml;
  bool import_part;
  bool export_part;
  std::string_view expected;
};

TEST(ObserversThroughMappingTest, Rules) {
  const Fixture package;
  const Case kCases[] = {
      // Values brought into range before they are written, or repaired before they are read.
      {"CTSRgbColor", R"(<a:srgbClr val="80FF0000"/>)", false, false,
       R"(<a:srgbClr val="FF0000"></a:srgbClr>)"},
      {"CTSphereCoords", R"(<a:rot lat="-5" lon="21600000" rev="0"/>)", false, false,
       R"(<a:rot lat="1" lon="21599999" rev="0"></a:rot>)"},
      {"CTStyleMatrixReference", R"(<a:fillRef idx="-1"/>)", false, false,
       R"(<a:fillRef idx="2147483647"></a:fillRef>)"},
      {"CTIndexRange", R"(<p:sldRg st="abc"/>)", false, false,
       R"(<p:sldRg st="2147483647" end="2147483647"></p:sldRg>)"},
      {"CTTextBody", R"(<p:txBody><a:lstStyle/></p:txBody>)", false, false,
       R"(<p:txBody><a:bodyPr></a:bodyPr><a:lstStyle></a:lstStyle><a:p></a:p></p:txBody>)"},
      // Spreadsheet text and colours.
      {"CTColorSml", R"(<x:color rgb="00FF0000"/>)", false, false,
       R"(<x:color rgb="FFFF0000"></x:color>)"},
      {"CTRst", R"(<x:si><x:t>a_x000D_b</x:t></x:si>)", false, false,
       "<x:si><x:t>a\rb</x:t></x:si>"},
      {"CTRst", R"(<x:si><x:t>_xD83D_</x:t></x:si>)", false, false,
       R"(<x:si><x:t>_xD83D_</x:t></x:si>)"},
      {"CTRst", R"(<x:si><x:r><x:t> lead</x:t></x:r></x:si>)", false, false,
       R"(<x:si><x:r><x:t xml:space="preserve"> lead</x:t></x:r></x:si>)"},
      {"CTPivotAreaReference", R"(<x:reference field="4294967294"/>)", false, false,
       R"(<x:reference field="4294967294"></x:reference>)"},
      // Extensions whose content is not kept are not written empty; those whose content is, are.
      {"CTTableSml",
       R"(<x:table id="1" ref="A1:B2"><x:extLst><x:ext uri="{A}"><x14:slicerStyles/></x:ext></x:extLst></x:table>)",
       false, false, R"(<x:table id="1" ref="A1:B2"></x:table>)"},
      {"CTTableSml",
       R"(<x:table id="1" ref="A1:B2"><x:extLst><x:ext uri="{A}"><x14:slicerStyles/></x:ext><x:ext uri="{B}"><x14:table altText="Alt"/></x:ext></x:extLst></x:table>)",
       false, false,
       R"(<x:table id="1" ref="A1:B2"><x:extLst><x:ext uri="{B}"><x14:table altText="Alt"></x14:table></x:ext></x:extLst></x:table>)"},
      {"CTPivotCacheDefinition",
       R"(<x:pivotCacheDefinition><x:extLst><x:ext uri="{C}"><x14:pivotCacheDefinition pivotCacheId="7"/></x:ext></x:extLst></x:pivotCacheDefinition>)",
       false, false,
       R"(<x:pivotCacheDefinition><x:extLst><x:ext uri="{C}"><x14:pivotCacheDefinition pivotCacheId="7"></x14:pivotCacheDefinition></x:ext></x:extLst></x:pivotCacheDefinition>)"},
      // A chart's axis id written negative keeps its 32 bits and is written as read; one of 2^31
      // and above is written negative, as validators want it; other numbers stay unsigned.
      {"CTUnsignedInt", R"(<c:axId val="-2139746840"/>)", false, false,
       R"(<c:axId val="-2139746840"></c:axId>)"},
      {"CTUnsignedInt", R"(<c:crossAx val="2155220456"/>)", false, false,
       R"(<c:crossAx val="-2139746840"></c:crossAx>)"},
      {"CTUnsignedInt", R"(<c:axId val="2147483647"/>)", false, false,
       R"(<c:axId val="2147483647"></c:axId>)"},
      {"CTUnsignedInt", R"(<c:idx val="2155220456"/>)", false, false,
       R"(<c:idx val="2155220456"></c:idx>)"},
      // A chart extension whose content is not kept is not written empty, nor its list once empty.
      {"CTDPt",
       R"(<c:dPt><c:idx val="0"/><c:extLst><c:ext uri="{C3380CC4-5D6E-409C-BE32-E72D297353CC}"><c16:uniqueId val="{1}"/></c:ext></c:extLst></c:dPt>)",
       false, false, R"(<c:dPt><c:idx val="0"></c:idx></c:dPt>)"},
      {"CTUnsignedInt", R"(<c:axId val="x"/>)", false, false, R"(<c:axId></c:axId>)"},
      // References of the package.
      {"CTBlip", R"(<a:blip r:embed="rId1"/>)", true, false,
       R"(<a:blip r:embed="/ppt/media/image1.png"></a:blip>)"},
      {"CTHyperlinkDmlA", R"(<a:hlinkClick r:id="rId2"/>)", true, false,
       R"(<a:hlinkClick r:id="mailto:a@example.invalid"></a:hlinkClick>)"},
      {"CTHyperlinkDmlA", R"(<a:hlinkClick r:id="rId3" action="ppaction://hlinksldjump"/>)", true,
       true, R"(<a:hlinkClick r:id="rId0" action="ppaction://hlinksldjump"></a:hlinkClick>)"},
      // A jump to a slide that is not in the deck's list is left out; so is one without a target.
      {"CTHyperlinkDmlA", R"(<a:hlinkClick r:id="rId6" action="ppaction://hlinksldjump"/>)", true,
       true, "no import"},
      {"CTHyperlinkDmlA", R"(<a:hlinkClick r:id="" action="ppaction://hlinksldjump"/>)", true, true,
       "no import"},
      // Word shapes, text boxes and fonts.
      {"CTWordprocessingShapeMsWps",
       R"(<wps:wsp><wps:cNvSpPr/><wps:cNvPr id="5" name="a"/><wps:bodyPr/></wps:wsp>)", false,
       false,
       R"(<wps:wsp><wps:cNvPr id="5" name="a"></wps:cNvPr><wps:cNvSpPr></wps:cNvSpPr><wps:bodyPr></wps:bodyPr></wps:wsp>)"},
      {"CTTextbox", R"(<v:textbox><w:txbxContent><w:p/></w:txbxContent></v:textbox>)", false, false,
       R"(<v:textbox></v:textbox>)"},
      {"CTFontsWml", R"(<w:rFonts w:ascii="PingFang SC, Microsoft YaHei"/>)", false, false,
       R"(<w:rFonts w:ascii="微软雅黑"></w:rFonts>)"},
      // The shapes of a VML group in the order of the file, its other children first.
      {"CTGroup",
       R"(<v:group><v:roundrect style="a"/><v:shapetype style="b"/><v:fill on="t"/><v:shape style="c"/><v:rect style="d"/><v:shape style="e"/></v:group>)",
       false, false,
       R"(<v:group><v:fill on="t"></v:fill><v:roundrect style="a"></v:roundrect><v:shapetype style="b"></v:shapetype><v:shape style="c"></v:shape><v:rect style="d"></v:rect><v:shape style="e"></v:shape></v:group>)"},
      // The same of a picture and an embedded object, whose lists stand in other orders.
      {"CTPictureWml",
       R"(<w:pict><v:rect style="a"/><v:shape style="b"/><v:shapetype style="c"/></w:pict>)", false,
       false,
       R"(<w:pict><v:rect style="a"></v:rect><v:shape style="b"></v:shape><v:shapetype style="c"></v:shapetype></w:pict>)"},
      {"CTObject",
       R"(<w:object><v:shape style="a"/><v:group style="b"/><o:OLEObject ProgID="P"/></w:object>)",
       false, false,
       R"(<w:object><v:shape style="a"></v:shape><v:group style="b"></v:group><o:OLEObject ProgID="P"></o:OLEObject></w:object>)"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Trip(package, c.type, c.xml, c.import_part, c.export_part), c.expected) << c.xml;
  }
}

// A group whose lists an edit changed is written kind by kind, and one in the order of its kinds
// keeps no order of its own.
TEST(ObserversThroughMappingTest, GroupsWhoseShapesChangedAreWrittenByKind) {
  const Fixture package;
  const auto trip = [&](std::string_view xml, const auto& edit) {
    model::CTGroup group;
    ErrorOr<TreeNodePtr> tree = ReadXmlFromString(xml);
    EXPECT_TRUE(tree.ok() && rio::ImportMessage(*tree, group, package.Importing(false)));
    edit(group);
    TreeNodePtr root = MakeNode("v:group");
    EXPECT_TRUE(rio::ExportMessage(group, root, package.Exporting(false, core::DocsType::kWord)));
    std::string out;
    Show(*root, out);
    return out;
  };
  constexpr std::string_view kGroup =
      R"(<v:group><v:rect style="a"/><v:shape style="b"/></v:group>)";
  EXPECT_EQ(
      trip(kGroup,
           [](model::CTGroup& group) { group.add_shape()->mutable_style()->set_value("c"); }),
      R"(<v:group><v:shape style="b"></v:shape><v:shape style="c"></v:shape><v:rect style="a"></v:rect></v:group>)");
  EXPECT_EQ(trip(kGroup, [](model::CTGroup& group) { group.clear_rect(); }),
            R"(<v:group><v:shape style="b"></v:shape></v:group>)");
  EXPECT_EQ(trip(kGroup, [](model::CTGroup& group) { EXPECT_EQ(group.shape_order_size(), 2); }),
            R"(<v:group><v:rect style="a"></v:rect><v:shape style="b"></v:shape></v:group>)");
  trip(R"(<v:group><v:shape style="b"/><v:rect style="a"/></v:group>)",
       [](model::CTGroup& group) { EXPECT_EQ(group.shape_order_size(), 0); });
}

// Separator notes are numbered in the family of their notes part, from 0.
TEST(ObserversThroughMappingTest, SeparatorNotesFollowTheirElement) {
  const Fixture package;
  EXPECT_EQ(Trip(package, "CTFtnEdnSepRef", R"(<w:footnote w:id="a7"/>)", false, true),
            R"(<w:footnote w:id="0"></w:footnote>)");
  EXPECT_EQ(Trip(package, "CTFtnEdnSepRef", R"(<w:endnote w:id="b"/>)", false, true),
            R"(<w:endnote w:id="0"></w:endnote>)");
  EXPECT_EQ(Trip(package, "CTFtnEdnSepRef", R"(<w:footnote w:id="c"/>)", false, true),
            R"(<w:footnote w:id="1"></w:footnote>)");
}

// On import a separator reference takes the package id that its note takes in the notes part.
TEST(ObserversThroughMappingTest, SeparatorReferencesMeetTheirNotesOnImport) {
  const Fixture package;
  const importer::PartContext notes(
      std::make_shared<Part>(reltype::kFootnotes, "/word/footnotes.xml", ""),
      package.import_package);
  const std::string note = notes.ElementDefinitionGlobalID("7", "");
  ASSERT_NE(note, "7");
  for (const auto& [xml, expected] : std::initializer_list<std::pair<const char*, std::string>>{
           {R"(<w:footnote w:id="7"/>)", note},
           // No endnotes part is related: the id stays as written.
           {R"(<w:endnote w:id="7"/>)", "7"}}) {
    ErrorOr<TreeNodePtr> tree = ReadXmlFromString(xml);
    ASSERT_TRUE(tree.ok());
    model::CTFtnEdnSepRef reference;
    ASSERT_TRUE(rio::ImportMessage(*tree, reference, package.Importing(true)));
    EXPECT_EQ(reference.id().value(), expected) << xml;
  }
}

TEST(ObserversThroughMappingTest, ExportedPicturesRelateTheirFiles) {
  const Fixture package;
  const std::string out =
      Trip(package, "CTBlip", R"(<a:blip r:embed="/tmp/pictures/a.png"/>)", false, true);
  EXPECT_EQ(out, R"(<a:blip r:embed="rId0"></a:blip>)");
}

// The properties of a table extend those that a tracked change keeps, so the hook of the base type
// runs on the message of the derived one: the style is translated once, and alike in both.
TEST(ObserversThroughMappingTest, TableStylesAreTranslatedOnce) {
  const Fixture package;
  const auto style_of = [&package](std::string_view type) {
    ErrorOr<TreeNodePtr> tree =
        ReadXmlFromString(R"(<w:tblPr><w:tblStyle w:val="Grid"/></w:tblPr>)");
    if (!tree.ok()) return std::string("unreadable");
    const std::unique_ptr<google::protobuf::Message> message = NewMessage(type);
    if (!rio::ImportMessage(*tree, *message, package.Importing(true))) return std::string("none");
    const google::protobuf::Descriptor& descriptor = *message->GetDescriptor();
    const auto& style = static_cast<const model::CTStringWml&>(
        message->GetReflection()->GetMessage(*message, descriptor.FindFieldByName("tbl_style")));
    return style.val().value();
  };
  const std::string base = style_of("CTTblPrBase");
  EXPECT_NE(base, "Grid");
  EXPECT_EQ(style_of("CTTblPr"), base);
}

// Records the elements that reach it.
class RecordingFactory final : public importer::HandlerFactory {
 public:
  importer::HandlerPtr NamespacedElementHandler(std::string_view,
                                                std::string_view local_name) override {
    seen.emplace_back(local_name);
    return std::make_shared<importer::Handler>();
  }

  std::vector<std::string> seen;
};

// The content of a text box and the text of math go to the element handlers, not the message.
TEST(ObserversThroughMappingTest, SubtreesReachTheElementHandlers) {
  const Fixture package;
  const auto factory = std::make_shared<RecordingFactory>();
  auto context = package.Importing(true);
  context->tree_node_processor =
      std::make_shared<importer::TreeNodeProcessor>(factory, package.import_part);
  const ErrorOr<TreeNodePtr> tree = ReadXmlFromString(
      R"(<v:textbox><w:txbxContent><w:p><w:r><w:t>x</w:t></w:r></w:p></w:txbxContent></v:textbox>)");
  model::CTTextbox textbox;
  ASSERT_TRUE(rio::Import(*tree, textbox, context));
  EXPECT_FALSE(textbox.has_txbx_content());
  EXPECT_FALSE(textbox.content_id().value().empty());
  EXPECT_EQ((*tree)->attributes.Get("contentId"), textbox.content_id().value());
  // The factory is asked first whether it takes the box's content at all.
  EXPECT_EQ(factory->seen, (std::vector<std::string>{"txbxContent", "txbxContent", "p", "r", "t"}));
}

// The text of math that no handler of the import takes, as in a presentation's equation, stays in
// the message.
TEST(ObserversThroughMappingTest, MathTextThatNoHandlerTakesStaysInTheMessage) {
  class NoHandlers final : public importer::HandlerFactory {
   public:
    importer::HandlerPtr NamespacedElementHandler(std::string_view, std::string_view) override {
      return nullptr;
    }
  };
  const Fixture package;
  auto context = package.Importing(true);
  context->tree_node_processor = std::make_shared<importer::TreeNodeProcessor>(
      std::make_shared<NoHandlers>(), package.import_part);
  const ErrorOr<TreeNodePtr> tree = ReadXmlFromString(
      R"(<m:r xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math"><m:t>x+1</m:t></m:r>)");
  model::CTRShdM run;
  ASSERT_TRUE(rio::Import(*tree, run, context));
  ASSERT_EQ(run.t_m_size(), 1);
  EXPECT_EQ(run.t_m(0).character_data().value(), "x+1");
}

// Content that the handlers refuse is recorded, not silently dropped.
TEST(ObserversThroughMappingTest, RefusedSubtreesAreRecorded) {
  const Fixture package;
  auto context = package.Importing(true);
  context->tree_node_processor = std::make_shared<importer::TreeNodeProcessor>(
      std::make_shared<RecordingFactory>(), package.import_part);
  package.import_part->nested_walks = limits::kMaxNestedTreeWalks;
  const ErrorOr<TreeNodePtr> tree =
      ReadXmlFromString(R"(<v:textbox><w:txbxContent><w:p/></w:txbxContent></v:textbox>)");
  ASSERT_TRUE(tree.ok());
  model::CTTextbox textbox;
  ASSERT_TRUE(rio::ImportMessage(*tree, textbox, context));
  package.import_part->nested_walks = 0;
  const auto refused = std::ranges::find_if(context->error_nodes(), [](const auto& entry) {
    return entry.node && entry.node->name == "w:txbxContent";
  });
  ASSERT_NE(refused, context->error_nodes().end());
  EXPECT_EQ(refused->reason, "[left out]");
}

// Revision dates are local times in files; a trip must bring them back in any zone.
TEST(ObserversThroughMappingTest, DatesSurviveTripsInThreeZones) {
  const Fixture package;
  const char* const old_zone = std::getenv("TZ");
  const std::string saved = old_zone ? old_zone : "";
  for (const char* zone : {"UTC0", "CST-8", "EST5EDT,M3.2.0,M11.1.0"}) {
    setenv("TZ", zone, 1);
    tzset();
    for (const char* date : {"2021-01-15T06:00:00Z", "2021-07-15T06:00:00Z"}) {
      const std::string xml = std::string(R"(<w:comment w:id="1" w:author="A" w:date=")") + date +
                              R"("><w:p/></w:comment>)";
      const std::string out =
          Trip(package, "CTCommentWml", xml, false, false, core::DocsType::kWord);
      EXPECT_NE(out.find(std::string("w:date=\"") + date + "\""), std::string::npos)
          << zone << ": " << out;
    }
  }
  if (old_zone) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace brevane::docs::ooxml
