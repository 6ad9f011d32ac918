/*
 * Runs the import and export observers that are registered per schema type, each on a small
 * message or node tree built by hand, without reading or writing a document. A fixture registers
 * the observers and sets up the contexts; a test then fills a message, calls a hook by its type
 * name and checks what changed in the message, the node, the relationships or the package.
 * Before-hooks work ahead of the content's mapping and after-hooks behind it, so the expected
 * change is on whichever side is read next. Hooks called through one fixture share its package
 * state, such as drawing numbers, relationships and cached extras, so the order of calls within a
 * test matters.
 */
#include "collab/ooxml/observe/observers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "collab/ooxml/io/base/asset_manager.h"
#include "collab/ooxml/io/exporter/context/package_context.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/io/exporter/slide/slide_extra.h"
#include "collab/ooxml/io/importer/context/package_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/importer/slide/presentation_cache.h"
#include "collab/ooxml/observe/fonts.h"
#include "collab/ooxml/observe/sheet_text.h"
#include "collab/ooxml/observe/theme.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/pb/sheet.pb.h"
#include "collab/ooxml/pb/slide.pb.h"
#include "collab/ooxml/pb/word.pb.h"
#include "collab/ooxml/rio/hooks/observer_hooks.h"

namespace brevane::docs::ooxml {
namespace {

using ::testing::ElementsAre;

// Calls the hooks as the mapping does, with the result that the content's mapping left.
struct Hooks {
  // Registration comes first because the helpers below look the hooks up by name and call what
  // they find. It runs again for each fixture, also when one test builds two of them, so it has to
  // bear repetition.
  Hooks() { observe::RegisterTypeObservers(); }

  // The type name picks the hook and T is only the message's own type, so the two may differ. That
  // is how a derived type is passed to the hook of its base, for example a CTHdrFtrRef under
  // "CTRelWml". The returned flag is the hook's own answer; the result it may set is dropped.
  template <typename T>
  bool ImportBefore(std::string_view type, T& message, TreeNodePtr node = nullptr) {
    ResultType result = ResultType::kFailure;
    // The loaded pointer is called without a test, so a type used here must have this hook;
    // CTObjectLink, for one, has no import_after. Import hooks take the node before the message,
    // export hooks the message before the node.
    return rio::HooksOf(type).import_before.load()(import, result, node, message);
  }
  template <typename T>
  void ImportAfter(std::string_view type, T& message, TreeNodePtr node = nullptr) {
    ResultType result = ResultType::kSuccess;
    rio::HooksOf(type).import_after.load()(import, result, node, message);
  }
  template <typename T>
  void ExportBefore(std::string_view type, T& message, TreeNodePtr node = nullptr) {
    ResultType result = ResultType::kFailure;
    rio::HooksOf(type).export_before.load()(export_, result, message, node);
  }
  // The node is taken by value and handed back because a hook may put another node in its place. A
  // p:pic passed in can come back as an mc:AlternateContent that holds the p:pic, so callers must
  // go on with the returned node.
  template <typename T>
  TreeNodePtr ExportAfter(std::string_view type, T& message, TreeNodePtr node) {
    ResultType result = ResultType::kSuccess;
    rio::HooksOf(type).export_after.load()(export_, result, message, node);
    return node;
  }

  // Both contexts exist in every fixture, but a derived fixture fills in only its own side. A hook
  // that needs no part can still be run in the other direction, as the revision date test does.
  std::shared_ptr<ImportContext> import = std::make_shared<ImportContext>();
  std::shared_ptr<ExportContext> export_ = std::make_shared<ExportContext>();
};

// An imported part with relationships, in a package of its own.
class ImportFixture : public Hooks {
 public:
  // The source part has the slide type whatever its location, so a test that passes
  // "/word/document.xml" changes only the location. Tests that depend on the kind of document set
  // document_kind themselves.
  explicit ImportFixture(std::string_view location = "/ppt/slides/slide1.xml") {
    source_ = std::make_shared<Part>(reltype::kSlide, location, "");
    package_ = std::make_shared<importer::PackageContext>(std::make_shared<Package>());
    import->part_context = std::make_shared<importer::PartContext>(source_, package_);
  }

  // The target is a bare part with no content, enough for an id to be resolved to a location.
  // Relating an id a second time makes later lookups give the new target, which the test of object
  // links relies on when it uses rId4 again.
  void Relate(std::string_view id, std::string_view type, std::string_view target,
              bool external = false) {
    auto part = std::make_shared<Part>(type, target, "");
    part->external = external;
    source_->AddRelationship(id, type, part);
  }

  importer::PackageContext& package() { return *package_; }
  importer::PartContext& part() { return *import->part_context; }

 private:
  PartPtr source_;
  std::shared_ptr<importer::PackageContext> package_;
};

// A part being exported. Asset keys are local paths.
class ExportFixture : public Hooks {
 public:
  // The defaults describe the main part of a word document. A slide or chart test must pass all
  // three values so that the kind, the part's type and its location agree.
  explicit ExportFixture(core::DocsType kind = core::DocsType::kWord,
                         std::string_view type = reltype::kOfficeDocument,
                         std::string_view location = "/word/document.xml") {
    package_ = std::make_shared<exporter::PackageContext>();
    package_->asset_manager = std::make_shared<exporter::DefaultAssetManager>();
    auto part = std::make_shared<Part>(type, location, "");
    // The observers add relationships to this part, so it is marked as one that can have them.
    part->can_have_rels = true;
    export_->part_context = std::make_shared<exporter::PartContext>(kind, part, package_);
    // The set starts empty and belongs to this fixture's context, so the sizes that a test checks
    // count only what its own hooks have related.
    export_->relationships = std::make_shared<exporter::RelationshipSet>();
    // The kind is held twice, here and in the part context above, and both must be given the same
    // value.
    export_->docs_type = kind;
  }

  exporter::PackageContext& package() { return *package_; }
  const exporter::RelationshipSet& relationships() const { return *export_->relationships; }

 private:
  std::shared_ptr<exporter::PackageContext> package_;
};

TEST(RelationshipObserversTest, ExportsOneRelationshipPerTarget) {
  ExportFixture fixture;
  model::CTBlip first;
  model::CTBlip second;
  first.mutable_embed()->set_value("/tmp/pictures/a.png");
  second.mutable_embed()->set_value("/tmp/pictures/a.png");
  // The first call relates the file and replaces the path with the relationship's id. The second
  // call meets the same path in another message and must get that same id, leaving the set at one
  // entry.
  fixture.ExportBefore("CTBlip", first);
  fixture.ExportBefore("CTBlip", second);
  EXPECT_FALSE(first.embed().value().empty());
  EXPECT_EQ(first.embed().value(), second.embed().value());
  ASSERT_EQ(fixture.relationships().size(), 1u);
  EXPECT_EQ(fixture.relationships().begin()->part_type, reltype::kImage);

  // A diagram's four parts, related in the order colours, data, layout, quick style.
  model::CTRelIds diagram;
  for (auto* field :
       {diagram.mutable_cs(), diagram.mutable_dm(), diagram.mutable_lo(), diagram.mutable_qs()}) {
    field->set_value("diagram1");
  }
  // All four fields hold the same key, yet each needs a relationship of its own, as they stand for
  // different kinds of part. With the picture's one already in the set the count goes from 1 to 5,
  // and equal keys still end in different ids.
  fixture.ExportBefore("CTRelIds", diagram);
  EXPECT_EQ(fixture.relationships().size(), 5u);
  EXPECT_NE(diagram.cs().value(), diagram.dm().value());
}

TEST(RelationshipObserversTest, TargetsThatLeadNowhereRecordNothing) {
  ExportFixture fixture;
  model::CTBlip blip;
  // A path without an extension is the case where no relationship can be made. The old path must
  // not stay behind, since the field is read as a relationship id once written.
  blip.mutable_embed()->set_value("no extension");
  fixture.ExportBefore("CTBlip", blip);
  EXPECT_EQ(blip.embed().value(), "");
  EXPECT_TRUE(fixture.relationships().empty());
}

TEST(RelationshipObserversTest, LinksLeadOutsideThePackage) {
  ExportFixture fixture;
  model::CTBlip blip;
  blip.mutable_link()->set_value("https://example.invalid/a.png");
  model::CTImageData image;
  image.mutable_href()->set_value("https://example.invalid/b.png");
  fixture.ExportBefore("CTBlip", blip);
  fixture.ExportBefore("CTImageData", image);
  ASSERT_EQ(fixture.relationships().size(), 2u);
  // The loop checks every entry rather than the first, so it doesn't depend on the order in which
  // the set keeps them. The address is kept as the source id, unlike a local file, which leads to
  // a part inside the package.
  for (const auto& relationship : fixture.relationships()) {
    EXPECT_TRUE(relationship.is_external);
    EXPECT_THAT(relationship.src_id, ::testing::StartsWith("https://example.invalid/"));
  }
}

TEST(RelationshipObserversTest, ImportsReferencesByDocumentKind) {
  ImportFixture fixture;
  fixture.Relate("rId1", reltype::kChart, "/ppt/charts/chart1.xml");
  // The same reference is resolved in two ways. In a presentation rId1 becomes the global id of
  // the part; with the default kind it becomes the location itself.
  fixture.import->document_kind = DocumentKind::kPresentation;
  model::CTRelId chart;
  chart.mutable_id()->set_value("rId1");
  fixture.ImportAfter("CTRelId", chart);
  EXPECT_EQ(chart.id().value(), fixture.part().PartGlobalIDByLocation("/ppt/charts/chart1.xml"));

  fixture.import->document_kind = DocumentKind::kDefault;
  // The hook overwrites the id in place, so rId1 has to be put back before the second run.
  // Otherwise the hook would look up the result of the first.
  chart.mutable_id()->set_value("rId1");
  fixture.ImportAfter("CTRelId", chart);
  EXPECT_EQ(chart.id().value(), "/ppt/charts/chart1.xml");

  model::CTExternalData data;
  // The message arrives without an id and must leave with the field present but empty, so presence
  // and value are checked apart.
  fixture.ImportAfter("CTExternalData", data);
  EXPECT_TRUE(data.has_id());
  EXPECT_EQ(data.id().value(), "");
}

// An object link extends an object embed, whose hook alone translates it.
TEST(RelationshipObserversTest, ObjectLinksAreTranslatedOnce) {
  ImportFixture fixture("/word/document.xml");
  fixture.Relate("rId4", reltype::kOleObject, "/word/embeddings/object1.bin");
  model::CTObjectLink link;
  link.mutable_id()->set_value("rId4");
  // The link is passed under its base's name. Were there a hook for CTObjectLink as well, it would
  // get "/word/embeddings/object1.bin" and look that up as if it were a relationship id; hence the
  // check that its pointer is null.
  fixture.ImportAfter("CTObjectEmbed", link);
  EXPECT_EQ(rio::HooksOf("CTObjectLink").import_after.load(), nullptr);
  EXPECT_EQ(link.id().value(), "/word/embeddings/object1.bin");

  model::CTHdrFtrRef header;
  header.mutable_id()->set_value("rId9");
  fixture.Relate("rId9", reltype::kHeader, "/word/header1.xml");
  // A header reference also runs under its base's name, and becomes a global part id, where the
  // object above became a plain location. Both are read with the same document kind, so the
  // difference comes from the type of reference.
  fixture.ImportAfter("CTRelWml", header);
  EXPECT_EQ(header.id().value(), fixture.part().PartGlobalIDByLocation("/word/header1.xml"));
  // A linked file, such as a mail merge's data source, keeps its address.
  model::CTRelWml data_source;
  data_source.mutable_id()->set_value("rId4");
  // rId4 now leads to an external file. The address must come through unchanged, not turned into a
  // global id as the header's location was.
  fixture.Relate("rId4", reltype::kMailMergeSource, "file:///C:/recipients.xlsx", true);
  fixture.ImportAfter("CTRelWml", data_source);
  EXPECT_EQ(data_source.id().value(), "file:///C:/recipients.xlsx");
}

// Parts that the conversion drops, such as printer settings and ActiveX controls, take their
// references along; header, footer and font references, and the links of the settings, are left
// to their own visitors.
TEST(RelationshipObserversTest, ReferencesToPartsNotWrittenGoWithThem) {
  ExportFixture fixture;
  // The fixture's own ExportBefore drops both the returned flag and the result, and this test
  // needs the two together. A flag of true says that the hook has settled the message itself.
  const auto export_before = [&](std::string_view type, google::protobuf::Message& message) {
    ResultType result = ResultType::kFailure;
    TreeNodePtr node;
    const bool settled =
        rio::HooksOf(type).export_before.load()(fixture.export_, result, message, node);
    return std::pair{settled, result};
  };
  model::CTRelWml printer_settings;
  printer_settings.mutable_id()->set_value("000001");
  // The result goes in as kFailure and must come back so: the hook settles the reference without
  // turning it into a success. An id that no relationship carries and a missing id are treated
  // alike.
  EXPECT_EQ(export_before("CTRelWml", printer_settings), std::pair(true, ResultType::kFailure));
  model::CTRelWml without_id;
  EXPECT_EQ(export_before("CTRelWml", without_id), std::pair(true, ResultType::kFailure));

  model::CTRelWml related;
  // Relate returns the id under which it stored the template, so this reference does have a
  // relationship behind it. The hook then returns false and leaves the message to the usual
  // mapping.
  related.mutable_id()->set_value(fixture.export_->part_context->Relate(
      *fixture.export_->relationships, reltype::kAttachedTemplate, "file:///C:/a.dotx", true));
  EXPECT_FALSE(export_before("CTRelWml", related).first);
  // rId7 and rId8 aren't related to anything either, just like "000001" above, yet the hook lets
  // them pass. What decides is the type of the message, not the name the hook was called by, which
  // is "CTRelWml" each time.
  model::CTHdrFtrRef header;
  header.mutable_id()->set_value("rId7");
  EXPECT_FALSE(export_before("CTRelWml", header).first);
  model::CTFontRel font;
  font.mutable_id()->set_value("rId8");
  EXPECT_FALSE(export_before("CTRelWml", font).first);

  model::CTControlWml control;
  control.mutable_id()->set_value("rId5");
  control.mutable_name()->set_value("CheckBox1");
  // Here only the reference goes. The hook returns false and the name survives, so the control
  // itself isn't dropped with its part.
  EXPECT_FALSE(export_before("CTControlWml", control).first);
  EXPECT_FALSE(control.has_id());
  EXPECT_EQ(control.name().value(), "CheckBox1");
}

TEST(BlipObserversTest, ImportKeepsTheSvgAndLinkedTargets) {
  ImportFixture fixture;
  // The kind decides which rendition the picture keeps: in a presentation the SVG takes the place
  // of the raster image. The next test covers the kinds that keep both.
  fixture.import->document_kind = DocumentKind::kPresentation;
  fixture.Relate("rId1", reltype::kImage, "/ppt/media/image1.png");
  fixture.Relate("rId2", reltype::kImage, "/ppt/media/image2.svg");
  fixture.Relate("rId3", reltype::kImage, "https://example.invalid/media/x.png", true);
  model::CTBlip blip;
  blip.mutable_embed()->set_value("rId1");
  blip.mutable_ext_lst()->add_ext()->add_svg_blip()->mutable_embed()->set_value("rId2");
  blip.mutable_link()->set_value("rId3");
  fixture.ImportAfter("CTBlip", blip);
  EXPECT_EQ(blip.embed().value(), "/ppt/media/image2.svg");
  // The SVG entry was the only one in the list, and its target has moved to the embed, so the list
  // goes as a whole.
  EXPECT_FALSE(blip.has_ext_lst());
  EXPECT_EQ(blip.link().value(), "https://example.invalid/media/x.png");
  // The fixture puts no extra into the package; the hook has to create it on the first resource it
  // records. The null check is an ASSERT because the lines below go through the pointer.
  const auto extra = fixture.package().GetExtra<importer::slide::SlideExtra>(ExtraType::kSlide);
  ASSERT_NE(extra, nullptr);
  // The raster rendition and the SVG that names it as its stand-in; the link is an address, which
  // is no resource of the package.
  const auto& resources = extra->cache().resources();
  ASSERT_EQ(resources.size(), 2u);
  EXPECT_EQ(resources[0].location, "/ppt/media/image1.png");
  EXPECT_EQ(resources[0].type, importer::slide::ResourceType::ResourceType_image);
  EXPECT_EQ(resources[1].location, "/ppt/media/image2.svg");
  EXPECT_EQ(resources[1].alternate_id, "/ppt/media/image1.png");
}

// A word document and a workbook keep the raster rendition beside the SVG file.
TEST(BlipObserversTest, WordAndSheetImportsKeepTheRasterBesideTheSvg) {
  struct Case {
    DocumentKind kind;
    std::string part;
    std::string media;
  };
  for (const Case& c : {Case{DocumentKind::kWord, "/word/document.xml", "/word/media/"},
                        Case{DocumentKind::kDefault, "/xl/drawings/drawing1.xml", "/xl/media/"}}) {
    SCOPED_TRACE(c.part);
    ImportFixture fixture(c.part);
    fixture.import->document_kind = c.kind;
    fixture.Relate("rId1", reltype::kImage, c.media + "image1.png");
    fixture.Relate("rId2", reltype::kImage, c.media + "image2.svg");
    // These imports resolve picture ids through a processor that the caller supplies, here a plain
    // lookup in the part. The lambda holds the fixture by reference, which works because the
    // import runs within the same turn of the loop.
    fixture.import->AddIdProcessor(IdProcessorType::kImportBlip, [&fixture](const std::string& id) {
      return fixture.part().GetReferenceLocation(id);
    });
    model::CTBlip blip;
    blip.mutable_embed()->set_value("rId1");
    blip.mutable_ext_lst()->add_ext()->add_svg_blip()->mutable_embed()->set_value("rId2");
    fixture.ImportAfter("CTBlip", blip);
    EXPECT_EQ(blip.embed().value(), c.media + "image1.png");
    ASSERT_EQ(blip.ext_lst().ext_size(), 1);
    ASSERT_EQ(blip.ext_lst().ext(0).svg_blip_size(), 1);
    // The id inside the extension has to be resolved as well as the outer one. Left as rId2 it
    // would mean nothing once the relationships are gone.
    EXPECT_EQ(blip.ext_lst().ext(0).svg_blip(0).embed().value(), c.media + "image2.svg");
  }
}

// A link into the package's media stands for the embedded picture, in both directions.
TEST(BlipObserversTest, LinksToTheEmbeddedPictureStayWithIt) {
  ImportFixture fixture;
  fixture.Relate("rId1", reltype::kImage, "/ppt/media/image1.png");
  fixture.Relate("rId5", reltype::kImage, "/ppt/media/image5.png");
  model::CTBlip blip;
  blip.mutable_embed()->set_value("rId1");
  blip.mutable_link()->set_value("rId5");
  fixture.ImportAfter("CTBlip", blip);
  // The link leads to image5.png and the embed to image1.png, two different files. The link still
  // takes the embed's value, so a link into the package isn't kept as a target of its own.
  EXPECT_EQ(blip.link().value(), blip.embed().value());

  ExportFixture exporter;
  model::CTBlip written;
  written.mutable_embed()->set_value("/tmp/pictures/a.png");
  written.mutable_link()->set_value("/tmp/pictures/a.png");
  exporter.ExportBefore("CTBlip", written);
  EXPECT_EQ(written.link().value(), written.embed().value());
  // Both fields name one file, so they share one relationship, and that one isn't external. Only a
  // link that leads outside gets an external relationship.
  EXPECT_EQ(exporter.relationships().size(), 1u);
}

TEST(BlipObserversTest, ExportRebuildsTheSvgExtension) {
  ExportFixture fixture;
  model::CTBlip svg;
  // The capital letters show that the extension is compared without regard to case. The path must
  // be recognised as an SVG before it is related like any other image.
  svg.mutable_embed()->set_value("/tmp/pictures/a.SVG");
  fixture.ExportBefore("CTBlip", svg);
  // Without a raster rendition the blip keeps only the extension.
  EXPECT_FALSE(svg.has_embed());
  ASSERT_EQ(svg.ext_lst().ext_size(), 1);
  EXPECT_EQ(svg.ext_lst().ext(0).uri().value(), "{96DAC541-7B7A-43D3-8B79-37D633B846F1}");
  // The entry still holds the path, not a relationship id. No kExportBlip processor is set in this
  // test, so nothing translates it at this point.
  EXPECT_EQ(svg.ext_lst().ext(0).svg_blip(0).embed().value(), "/tmp/pictures/a.SVG");

  model::CTBlip png;
  png.mutable_embed()->set_value("/tmp/pictures/b.png");
  fixture.ExportBefore("CTBlip", png);
  EXPECT_FALSE(png.has_ext_lst());
}

// A picture whose image has no file keeps no reference: an empty relationship id breaks the part.
TEST(BlipObserversTest, ExportLeavesOutReferencesToNoFile) {
  ExportFixture fixture;
  model::CTBlip inline_data;
  // A data URL carries the picture within itself and names no file to relate. The whole field is
  // removed, not just emptied, and no SVG extension may be made up for it.
  inline_data.mutable_embed()->set_value("data:image/png;base64,iVBORw0KGgo=");
  fixture.ExportBefore("CTBlip", inline_data);
  EXPECT_FALSE(inline_data.has_embed());
  EXPECT_FALSE(inline_data.has_ext_lst());

  // An SVG entry that the part cannot relate goes, and its extension with it; others stay.
  fixture.export_->AddIdProcessor(IdProcessorType::kExportBlip,
                                  [](const std::string&) { return std::string(); });
  // The processor above answers every id with an empty string, which stands for a part that can't
  // be related. The first entry of the list has only a uri and the second holds the SVG, so one
  // must stay and the other go.
  model::CTBlip svg;
  svg.mutable_embed()->set_value("/tmp/pictures/c.png");
  svg.mutable_ext_lst()->add_ext()->mutable_uri()->set_value(
      "{28A0092B-C50C-407E-A947-70E740481C1C}");
  svg.mutable_ext_lst()->add_ext()->add_svg_blip()->mutable_embed()->set_value("/tmp/c.svg");
  fixture.ExportBefore("CTBlip", svg);
  // The PNG is still related although the processor gives nothing, so the embed doesn't depend on
  // it. The one relationship counted below is the PNG's.
  EXPECT_FALSE(svg.embed().value().empty());
  ASSERT_EQ(svg.ext_lst().ext_size(), 1);
  EXPECT_EQ(svg.ext_lst().ext(0).svg_blip_size(), 0);
  EXPECT_EQ(fixture.relationships().size(), 1u);
}

TEST(DrawingIdObserversTest, HyperlinksKeepExternalTargetsOfAnyScheme) {
  ImportFixture fixture;
  fixture.Relate("rId1", reltype::kHyperlink, "mailto:someone@example.invalid", true);
  fixture.Relate("rId2", reltype::kHyperlink, "HTTP://EXAMPLE.INVALID", true);
  fixture.Relate("rId3", reltype::kSlide, "/ppt/slides/slide2.xml");
  // There are three outcomes. An external target is kept letter for letter, capitals included; a
  // target inside the package becomes its part's global id; and an id without a relationship,
  // rId7, stays as it was.
  for (const auto& [id, expected] : std::vector<std::pair<std::string, std::string>>{
           {"rId1", "mailto:someone@example.invalid"},
           {"rId2", "HTTP://EXAMPLE.INVALID"},
           {"rId3", fixture.part().PartGlobalIDByLocation("/ppt/slides/slide2.xml")},
           {"rId7", "rId7"}}) {
    model::CTHyperlinkDmlA link;
    link.mutable_id()->set_value(id);
    fixture.ImportAfter("CTHyperlinkDmlA", link);
    EXPECT_EQ(link.id().value(), expected) << id;
  }
}

TEST(DrawingIdObserversTest, ExportsSlideJumpsAsParts) {
  ExportFixture fixture(core::DocsType::kSlide, reltype::kSlide, "/ppt/slides/slide1.xml");
  model::CTHyperlinkDmlA jump;
  jump.mutable_id()->set_value("slide2");
  jump.mutable_action()->set_value("ppaction://hlinkshowjump?jump=lastslideviewed");
  // The action, not just the id, shapes the result: a jump to the last slide viewed yields a
  // single relationship, and it is marked external.
  fixture.ExportBefore("CTHyperlinkDmlA", jump);
  ASSERT_EQ(fixture.relationships().size(), 1u);
  EXPECT_TRUE(fixture.relationships().begin()->is_external);
}

// Connectors in word documents name the numbers that their shapes are given.
TEST(DrawingIdObserversTest, ConnectorsFollowRenumberedShapes) {
  ExportFixture fixture;
  // The counter belongs to the package and is moved to 10, away from the old id 7, so a new number
  // can't be mistaken for the old one.
  fixture.package().next_drawing_id = 10;
  model::CTConnectionDmlA start;
  start.mutable_id()->set_value("7");
  // The connector comes before the shape it names. Its export must already fix the new number for
  // the old id 7, and the shape must later be given that same number; the mapping from old to new
  // therefore has to outlive the single call.
  fixture.ExportBefore("CTConnectionDmlA", start);
  model::CTNonVisualDrawingProps shape;
  shape.mutable_id()->set_value("7");
  fixture.ExportBefore("CTNonVisualDrawingProps", shape);
  model::CTNonVisualDrawingProps other;
  // This shape has neither an id nor a name. It still gets a number of its own, and must not be
  // handed the one that old id 7 received.
  fixture.ExportBefore("CTNonVisualDrawingProps", other);
  EXPECT_EQ(start.id().value(), shape.id().value());
  EXPECT_EQ(shape.name().value(), shape.id().value());
  EXPECT_NE(other.id().value(), shape.id().value());

  model::CTInline frame;
  // The frame has no doc_pr at all, so the hook must create it before it can number it.
  fixture.ExportBefore("CTInline", frame);
  EXPECT_FALSE(frame.doc_pr().id().value().empty());
}

TEST(DrawingIdObserversTest, WordShapesAreReadInSchemaOrder) {
  Hooks hooks;
  auto shape = MakeNode("wps:wsp");
  AppendChild(shape, MakeNode("wps:cNvSpPr"));
  AppendChild(shape, MakeNode("wps:cNvPr"));
  AppendChild(shape, MakeNode("wps:spPr"));
  model::CTWordprocessingShapeMsWps message;
  // The reordering works on the node alone, so plain Hooks without a part are enough. It has to be
  // done before the mapping, which reads the children afterwards, and the false answer lets that
  // mapping go on. The tree starts with cNvSpPr ahead of cNvPr, and the two must change places.
  EXPECT_FALSE(hooks.ImportBefore("CTWordprocessingShapeMsWps", message, shape));
  EXPECT_EQ(shape->children[0]->name, "wps:cNvPr");
  EXPECT_EQ(shape->children[1]->name, "wps:cNvSpPr");
}

// Inks are re-keyed as shapes are renumbered, even where a new id is another shape's old one.
TEST(SlideObserversTest, InksFollowRenumberedShapes) {
  ExportFixture fixture(core::DocsType::kSlide, reltype::kSlide, "/ppt/slides/slide1.xml");
  auto extra = std::make_shared<exporter::slide::SlideExtra>();
  fixture.package().PutExtra(ExtraType::kSlide, extra);
  auto ink_of = [](std::string_view name) {
    auto choice = MakeNode("mc:Choice");
    choice->attributes.Append("Requires", "p14");
    AppendChild(choice, MakeNode(name));
    return choice;
  };
  // An ink is filed under the slide's location and the shape's old id. The ids 5 and 1 are chosen
  // so that the first picture's new id, 1, is the second picture's old one.
  extra->CacheInk("/ppt/slides/slide1.xml", "5", ink_of("p:contentPart"));
  extra->CacheInk("/ppt/slides/slide1.xml", "1", ink_of("p:other"));
  model::CTPicturePml pictures[2];
  pictures[0].mutable_nv_pic_pr()->mutable_c_nv_pr()->mutable_id()->set_value("5");
  pictures[1].mutable_nv_pic_pr()->mutable_c_nv_pr()->mutable_id()->set_value("1");
  // Both pictures are renumbered before either is written. When 5 becomes 1, the ink of the old 1
  // is still waiting under that key, so moving the first ink there must neither overwrite the
  // second nor be mistaken for it.
  for (auto& picture : pictures) {
    fixture.ExportBefore("CTNonVisualDrawingProps",
                         *picture.mutable_nv_pic_pr()->mutable_c_nv_pr());
  }
  EXPECT_EQ(pictures[0].nv_pic_pr().c_nv_pr().id().value(), "1");
  for (auto& picture : pictures) {
    const TreeNodePtr node = fixture.ExportAfter("CTPicturePml", picture, MakeNode("p:pic"));
    // The ink's choice comes first and the picture itself second, so that a reader which doesn't
    // know p14 falls back to the p:pic.
    ASSERT_EQ(node->name, "mc:AlternateContent");
    EXPECT_EQ(node->children[1]->children[0]->name, "p:pic");
  }
  // Looking the ink up again for the same picture finds the one that was filed under 5, so the
  // entry is neither used up by the first export nor swapped with the other picture's.
  EXPECT_EQ(fixture.ExportAfter("CTPicturePml", pictures[0], MakeNode("p:pic"))
                ->children[0]
                ->children[0]
                ->name,
            "p:contentPart");
}

TEST(SlideObserversTest, MediaBecomeResources) {
  ImportFixture fixture;
  // The video's own link leads nowhere useful: its target is the text "NULL". The real file is
  // named by the media entry of the extension list, rId2, and the import must put that location
  // into the link.
  fixture.Relate("rId1", reltype::kVideo, "NULL", true);
  fixture.Relate("rId2", reltype::kMedia, "/ppt/media/media1.mp4");
  model::CTApplicationNonVisualDrawingProps props;
  props.mutable_eg_media()->mutable_video_file()->mutable_link()->set_value("rId1");
  props.mutable_ext_lst()
      ->mutable_eg_extension_list_pml()
      ->add_ext()
      ->add_media()
      ->mutable_embed()
      ->set_value("rId2");
  fixture.ImportAfter("CTApplicationNonVisualDrawingProps", props);
  EXPECT_EQ(props.eg_media().video_file().link().value(), "/ppt/media/media1.mp4");
  const auto extra = fixture.package().GetExtra<importer::slide::SlideExtra>(ExtraType::kSlide);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->cache().resources().at(0).type,
            importer::slide::ResourceType::ResourceType_video);

  auto frame = MakeNode("p:oleObj");
  AppendChild(frame, MakeNode("mc:Fallback"));
  model::CTOleObjectPml object;
  fixture.ImportAfter("CTOleObjectPml", object, frame);
  // The object had no id, so the hook makes one of six characters. The fallback is then filed
  // under it, and the lookup returns the very node from the frame, since pointers are compared and
  // not contents.
  EXPECT_EQ(object.ole_obj_id().value().size(), 6u);
  EXPECT_EQ(extra->cache().FindMcFallback(object.ole_obj_id().value()), frame->children[0]);
}

TEST(SlideObserversTest, IndexRangesAndTimingIds) {
  ImportFixture fixture;
  // Only numbers from zero up to the largest signed 32-bit value can stay. A negative number, one
  // too large such as 4294967295 and plain text all become 2147483647.
  for (const auto& [text, expected] :
       std::vector<std::pair<const char*, const char*>>{{"0", "0"},
                                                        {"12", "12"},
                                                        {"-1", "2147483647"},
                                                        {"4294967295", "2147483647"},
                                                        {"abc", "2147483647"}}) {
    auto node = MakeNode("p:sldRg");
    node->attributes.Append("st", text);
    model::CTIndexRange range;
    // The hook corrects the node's attributes and not the message, as the mapping has yet to read
    // them. The node has no end attribute, so the hook also has to add one.
    fixture.ImportBefore("CTIndexRange", range, node);
    EXPECT_EQ(node->attributes.Get("st"), expected) << text;
    EXPECT_EQ(node->attributes.Get("end"), "2147483647");
  }

  ExportFixture exporter(core::DocsType::kSlide, reltype::kSlide, "/ppt/slides/slide1.xml");
  model::CTNonVisualDrawingProps shape;
  shape.mutable_id()->set_value("4");
  model::CTTLShapeTargetElement target;
  target.mutable_spid()->set_value("4");
  // As with the connectors, the reference is exported before the shape. The target fixes the new
  // number for id 4 and the shape must then take it over.
  exporter.ExportBefore("CTTLShapeTargetElement", target);
  exporter.ExportBefore("CTNonVisualDrawingProps", shape);
  EXPECT_EQ(target.spid().value(), shape.id().value());
}

TEST(ThemeObserversTest, RepairsSchemesAndReplacesIncompleteThemes) {
  ExportFixture fixture;
  model::CTOfficeStyleSheet theme = DefaultTheme();
  ASSERT_FALSE(IsInvalidTheme(theme));
  EXPECT_EQ(theme.name().value(), "Office \xE4\xB8\xBB\xE9\xA2\x98\xE2\x80\x8B\xE2\x80\x8B");
  EXPECT_EQ(theme.theme_elements().font_scheme().major_font().font_size(), 47);

  // This reference points into the theme, so the hook's repairs are seen through it. That holds
  // only while the theme is repaired in place, which is why it isn't used after the last export
  // below.
  auto& scheme = *theme.mutable_theme_elements()->mutable_clr_scheme();
  scheme.clear_accent3();
  scheme.clear_name();
  // The colour is emptied and given as a reference to another scheme colour. It has no RGB value
  // but counts as present, so the repair must leave it alone, unlike accent3, which is missing.
  scheme.mutable_accent1()->Clear();
  scheme.mutable_accent1()->mutable_scheme_clr()->set_val(model::STSchemeColorVal_accent2);
  // The missing name serves as a marker. The default theme has a name, so if it is still absent
  // after the export the theme was repaired, and if it is back the theme was replaced.
  theme.set_allocated_name(nullptr);
  fixture.ExportBefore("CTOfficeStyleSheet", theme);
  EXPECT_EQ(scheme.accent3().srgb_clr().val().value(), "A5A5A5");
  EXPECT_FALSE(scheme.accent1().has_srgb_clr());
  EXPECT_EQ(scheme.name().value(), "Office");
  EXPECT_FALSE(theme.has_name()) << "a repaired theme is not replaced";

  // Short style lists are brought to three entries: an empty one from the Office theme, a short
  // one by repeating its last entry.
  model::CTStyleMatrix& format = *theme.mutable_theme_elements()->mutable_fmt_scheme();
  format.mutable_effect_style_lst()->Clear();
  format.mutable_ln_style_lst()->mutable_ln()->DeleteSubrange(1,
                                                              format.ln_style_lst().ln_size() - 1);
  // The unusual width marks the one line style left. If the list were filled from the Office theme
  // and not from this entry, the added lines would show another width.
  format.mutable_ln_style_lst()->mutable_ln(0)->mutable_w()->set_value(1234);
  fixture.ExportBefore("CTOfficeStyleSheet", theme);
  EXPECT_FALSE(theme.has_name()) << "a theme with short style lists is not replaced";
  EXPECT_EQ(format.effect_style_lst().effect_style_size(), 3);
  ASSERT_EQ(format.ln_style_lst().ln_size(), 3);
  for (const model::CTLineProperties& line : format.ln_style_lst().ln()) {
    EXPECT_EQ(line.w().value(), 1234);
  }

  theme.mutable_theme_elements()->clear_font_scheme();
  // A missing font scheme is beyond repair here, so the default theme takes over and brings its
  // name with it.
  fixture.ExportBefore("CTOfficeStyleSheet", theme);
  EXPECT_TRUE(theme.has_name()) << "an incomplete theme is replaced";
}

TEST(DrawingValueObserversTest, BringsValuesIntoRange) {
  ExportFixture fixture;
  // Three or six hex digits stay as they are, in their own case. Eight digits lose the first two,
  // so 7fAbCdEf becomes AbCdEf. Anything else becomes FF0000; as 80FF0000 ends there too, it is
  // the mixed-case entry that proves the cut.
  for (const auto& [in, out] :
       std::vector<std::pair<const char*, const char*>>{{"ff00aa", "ff00aa"},
                                                        {"F0A", "F0A"},
                                                        {"80FF0000", "FF0000"},
                                                        {"7fAbCdEf", "AbCdEf"},
                                                        {"red", "FF0000"},
                                                        {"FF00", "FF0000"},
                                                        {"", "FF0000"}}) {
    model::CTSRgbColor color;
    color.mutable_val()->set_value(in);
    fixture.ExportBefore("CTSRgbColor", color);
    EXPECT_EQ(color.val().value(), out) << in;
  }
  model::CTSphereCoords sphere;
  sphere.mutable_lat()->set_value(-5);
  sphere.mutable_lon()->set_value(21600000);
  // Each field shows one edge: -5 is raised to 1, 21600000 is lowered by one to 21599999, and the
  // missing rev is created with the lowest value, 1.
  fixture.ExportBefore("CTSphereCoords", sphere);
  EXPECT_EQ(sphere.lat().value(), 1);
  EXPECT_EQ(sphere.lon().value(), 21599999);
  EXPECT_EQ(sphere.rev().value(), 1);

  model::CTBackgroundFillStyleList fills;
  // The list holds one entry and must have three, so two are added, and the last of them is an
  // explicit "no fill" and not an empty entry.
  fills.add_eg_fill_properties();
  fixture.ExportBefore("CTBackgroundFillStyleList", fills);
  EXPECT_EQ(fills.eg_fill_properties_size(), 3);
  EXPECT_TRUE(fills.eg_fill_properties(2).has_no_fill());

  auto reference = MakeNode("a:fillRef");
  reference->attributes.Append("idx", "-1");
  model::CTStyleMatrixReference message;
  // As with the index ranges, the attribute is corrected on the node before the mapping reads it,
  // and -1 becomes the largest signed 32-bit value.
  fixture.ImportBefore("CTStyleMatrixReference", message, reference);
  EXPECT_EQ(reference->attributes.Get("idx"), "2147483647");
}

// A model that a Strict file was read into holds its shapes as the file named them, in the
// drawing namespace; the export writes them in the namespaces of Word 2010's shapes, groups and
// canvases, and leaves the pictures and the text boxes' content as they are.
TEST(ChartObserversTest, WritesTheShapesOfStrictDrawingsInTheirTransitionalNamespaces) {
  ExportFixture fixture;
  model::CTGraphicalObjectData data;
  auto node = MakeNode("a:graphicData");
  auto group = MakeNode("wp:wgp");
  auto shape = MakeNode("wp:wsp");
  auto box = MakeNode("wp:txbx");
  AppendChild(box, MakeNode("w:txbxContent"));
  AppendChild(shape, box);
  AppendChild(group, MakeNode("wp:grpSpPr"));
  AppendChild(group, shape);
  AppendChild(group, MakeNode("pic:pic"));
  AppendChild(node, group);
  // The renaming is done on the finished nodes, in place, so the pointers kept above can be
  // checked afterwards. The one prefix wp is split by element: wgp and grpSpPr go to wpg, wsp and
  // txbx to wps.
  node = fixture.ExportAfter("CTGraphicalObjectData", data, node);
  EXPECT_EQ(group->name, "wpg:wgp");
  EXPECT_EQ(group->children[0]->name, "wpg:grpSpPr");
  EXPECT_EQ(shape->name, "wps:wsp");
  EXPECT_EQ(box->name, "wps:txbx");
  EXPECT_EQ(box->children[0]->name, "w:txbxContent");
  EXPECT_EQ(group->children[2]->name, "pic:pic");
  // Neither the message nor the node had a uri. The hook derives it from the outermost shape,
  // which is a group here.
  EXPECT_EQ(node->attributes.Get("uri"),
            "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup");
}

TEST(ChartObserversTest, WritesAndReadsTheStyleAlternatives) {
  ExportFixture fixture;
  model::CTChartSpace chart;
  chart.mutable_style()->mutable_val()->set_value(2);
  chart.mutable_c14_style()->mutable_val()->set_value(102);
  auto node = MakeNode("c:chartSpace");
  AppendChild(node, MakeNode("c:date1904"));
  AppendChild(node, MakeNode("c14:style"));
  AppendChild(node, MakeNode("c:style"));
  // Two sibling styles become one mc:AlternateContent, so three children turn into two. The newer
  // c14:style goes into the choice and the classic one into the fallback, which keeps both
  // readable in the place where the schema expects a single style.
  node = fixture.ExportAfter("CTChartSpace", chart, node);
  ASSERT_EQ(node->children.size(), 2u);
  const TreeNodePtr alternate = node->children[1];
  ASSERT_EQ(alternate->name, "mc:AlternateContent");
  EXPECT_EQ(alternate->children[0]->children[0]->name, "c14:style");
  // The test's c:style node was made without attributes, so the 2 can only come from the message.
  EXPECT_EQ(alternate->children[1]->children[0]->attributes.Get("val"), "2");

  // As the reader leaves it: the choice, with the fallback below it.
  ImportFixture reader;
  auto read = MakeNode("c:chartSpace");
  auto office = MakeNode("c14:style");
  auto fallback = MakeNode("mc:Fallback");
  auto classic = MakeNode("c:style");
  classic->attributes.Append("val", "7");
  AppendChild(fallback, classic);
  AppendChild(office, fallback);
  AppendChild(read, office);
  model::CTChartSpace imported;
  // The fallback hangs below c14:style, where the mapping of the chart's own children doesn't find
  // the classic style. The hook must fetch its value, 7, from the tree after the mapping has run.
  reader.ImportAfter("CTChartSpace", imported, read);
  EXPECT_EQ(imported.style().val().value(), 7);

  ExportFixture slide(core::DocsType::kSlide, reltype::kChart, "/ppt/charts/chart1.xml");
  model::CTNumRef numbers;
  numbers.mutable_f()->set_value("Sheet1!$A$1");
  // A chart on a slide must keep its formula exactly as it is, with the sheet's name and the
  // dollar signs.
  slide.ExportBefore("CTNumRef", numbers);
  EXPECT_EQ(numbers.f().value(), "Sheet1!$A$1");
}

TEST(FontObserversTest, RecommendsOneFont) {
  ExportFixture fixture;
  fixture.package().meta = std::make_shared<Meta>();
  // A name in the package's meta marks a font that the document brings along. In the table below
  // it wins over SimHei although it is listed second.
  fixture.package().meta->AddMeta("Embedded Sans", MetaValue());
  const auto& part = fixture.export_->part_context;
  // A single name is only trimmed. From a list one font is chosen and its quotes are removed, and
  // it isn't always the first: some known names lead to another spelling or font. Names in small
  // letters aren't replaced. A list of nothing but separators gives no font, so the input comes
  // back untouched.
  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"SimHei", "SimHei"},
           {"  Arial ", "Arial"},
           {"Segoe UI, \"Helvetica Neue\"", "Segoe UI"},
           {"\"PingFang SC\", \"Microsoft YaHei\"", "微软雅黑"},
           {"FangSong, 仿宋", "华文仿宋"},
           {"SimHei, Embedded Sans", "Embedded Sans"},
           {"microsoft yahei, simhei", "microsoft yahei"},
           {" ,\"\" ", " ,\"\" "}}) {
    EXPECT_EQ(GetRecommendedFont(part, in), out) << in;
  }
  model::CTFontSml font;
  // An empty name is no font, so the field is removed instead of being passed to the choice above.
  font.mutable_name()->set_value("");
  fixture.ExportBefore("CTFontSml", font);
  EXPECT_FALSE(font.has_name());
}

TEST(SheetObserversTest, UnescapesWithoutLosingText) {
  // An escape is _x, four hex digits in either case and a closing underscore; a capital X or a
  // wrong number of digits leaves plain text. In _x005F_x000D_ the first escape gives an
  // underscore, and the rest isn't read a second time. Two surrogate halves are joined into one
  // character, while a lone half stays as written.
  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"a_x000D_b", "a\rb"},
           {"a_x000d_b", "a\rb"},
           {"_X000D_ _x00D_ _x000DD_", "_X000D_ _x00D_ _x000DD_"},
           {"_x005F_x000D_", "_x000D_"},
           {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},
           {"keep _xD83D_ this", "keep _xD83D_ this"},
           {"plain", "plain"}}) {
    EXPECT_EQ(GetReplaceUnicodeString(in), out) << in;
  }
  // The length is given because the text contains a NUL, at which a plain literal would end after
  // the "a".
  EXPECT_EQ(GetReplaceUnicodeString("a_x0000_b"), std::string("a\0b", 3));
  // What XML cannot hold goes out escaped, and text that reads as an escape stays text.
  for (const auto& [text, written] : std::vector<std::pair<std::string, std::string>>{
           {std::string("a\0b\x1F", 4), "a_x0000_b_x001F_"},
           {"\xEF\xBF\xBE|\xEF\xBF\xBF|\xEF\xBF\xBD", "_xFFFE_|_xFFFF_|\xEF\xBF\xBD"},
           {"tab\tline\ncr\r", "tab\tline\ncr\r"},
           {"_x000D_ _xD83D_ _x12_", "_x005F_x000D_ _xD83D_ _x12_"},
           {"_xD83D__xDE00_", "_x005F_xD83D__xDE00_"},
           {"\xF0\x9F\x98\x80 plain", "\xF0\x9F\x98\x80 plain"}}) {
    // Only text that would be read back as something else needs the extra _x005F_. A lone _xD83D_
    // or the two-digit _x12_ isn't an escape and goes out unchanged. In a surrogate pair it is
    // enough to break the first half, as the second then stands alone.
    EXPECT_EQ(EscapeSheetText(text), written) << written;
    // Reading must undo writing for each text. For "_x005F_xD83D__xDE00_" the first escape gives
    // "_", "xD83D_" follows as text, and "_xDE00_" is a lone half, so the original comes back.
    EXPECT_EQ(GetReplaceUnicodeString(EscapeSheetText(text)), text) << written;
  }

  ExportFixture fixture;
  auto item = MakeNode("x:si");
  // White space at either end, be it a space, tab, line feed or carriage return, calls for
  // xml:space, as a reader may drop it otherwise. A space in the middle doesn't, and the last run
  // must stay without the attribute, which Get reports as an empty string.
  for (const char* text : {" lead", "trail\n", "\ttab", "cr\r", "in side"}) {
    auto run = MakeNode("x:r");
    AppendChild(run, MakeNode("x:t")).text = text;
    AppendChild(item, run);
  }
  model::CTRst rich;
  fixture.ExportAfter("CTRst", rich, item);
  std::vector<std::string> preserved;
  for (const auto& run : item->children)
    preserved.emplace_back(run->children[0]->attributes.Get("xml:space"));
  EXPECT_THAT(preserved, ElementsAre("preserve", "preserve", "preserve", "preserve", ""));

  model::CTPivotAreaReference reference;
  reference.mutable_field()->set_value(-2);
  auto node = MakeNode("reference");
  // The file format holds this field as an unsigned 32-bit number and the model as a signed one.
  // So -2 is written as 4294967296 - 2 = 4294967294, by changing the attribute after the mapping
  // has written it.
  node->attributes.Append("field", "-2");
  EXPECT_EQ(fixture.ExportAfter("CTPivotAreaReference", reference, node)->attributes.Get("field"),
            "4294967294");
}

TEST(WordObserversTest, RenumbersDefinitionsWithTheirReferences) {
  ExportFixture fixture(core::DocsType::kWord, reltype::kNumbering, "/word/numbering.xml");
  model::CTNumPr reference;
  reference.mutable_num_id()->mutable_val()->set_value("a7");
  // The paragraph's reference comes before the definition it names. Whichever is exported first
  // fixes the new number for "a7", so both must end with 1 in this fresh package.
  fixture.ExportBefore("CTNumPr", reference);
  model::CTNum numbering;
  numbering.mutable_num_id()->set_value("a7");
  numbering.mutable_abstract_num_id()->mutable_val()->set_value("x");
  fixture.ExportBefore("CTNum", numbering);
  EXPECT_EQ(reference.num_id().val().value(), "1");
  EXPECT_EQ(numbering.num_id().value(), "1");
  model::CTNumPr none;
  // A reference to 0 means that the paragraph has no numbering. It must not be treated as an old
  // id and given a number, or the paragraph would point at a list.
  none.mutable_num_id()->mutable_val()->set_value("0");
  fixture.ExportBefore("CTNumPr", none);
  EXPECT_EQ(none.num_id().val().value(), "0");

  model::CTAbstractNum first;
  model::CTAbstractNum second;
  (*second.mutable_lvl())["0"].mutable_num_fmt()->set_val(model::STNumberFormat_task);
  // Neither definition has an id, so each must be given one that differs from the other's. The
  // second also has a level in the task format, which is written as a bullet with a box as its
  // text.
  fixture.ExportBefore("CTAbstractNum", first);
  fixture.ExportBefore("CTAbstractNum", second);
  EXPECT_NE(first.abstract_num_id().value(), second.abstract_num_id().value());
  EXPECT_EQ(second.lvl().at("0").num_fmt().val(), model::STNumberFormat_bullet);
  EXPECT_EQ(second.lvl().at("0").lvl_text().val().value(), "\u25A1");
}

TEST(WordObserversTest, ImportsStylesIndentsAndLayout) {
  ImportFixture fixture("/word/document.xml");
  // Style ids are unique only within the styles part, so the global id is built from that part's
  // location and the id. The import can learn the location only from this relationship.
  fixture.Relate("rId1", reltype::kStyles, "/word/styles.xml");
  model::CTPPr paragraph;
  paragraph.mutable_p_style()->mutable_val()->set_value("Heading1");
  // Both names for the same side are set to different values, and start must win: left ends as
  // 720, not 360.
  paragraph.mutable_ind()->mutable_start()->set_value(720);
  paragraph.mutable_ind()->mutable_left()->set_value(360);
  // The properties that a tracked change replaced name their styles as the others do.
  model::CTPPrBase replaced;
  replaced.mutable_p_style()->mutable_val()->set_value("Quote");
  model::CTRPrOriginal run;
  run.mutable_r_style()->mutable_val()->set_value("Strong");
  fixture.ImportAfter("CTPPrBase", paragraph);
  fixture.ImportAfter("CTPPrBase", replaced);
  fixture.ImportAfter("CTRPrOriginal", run);
  EXPECT_EQ(paragraph.ind().left().value(), 720);
  EXPECT_EQ(paragraph.p_style().val().value(),
            fixture.package().ElementGlobalID("/word/styles.xml", "Heading1"));
  EXPECT_EQ(replaced.p_style().val().value(),
            fixture.package().ElementGlobalID("/word/styles.xml", "Quote"));
  EXPECT_EQ(run.r_style().val().value(),
            fixture.package().ElementGlobalID("/word/styles.xml", "Strong"));

  model::CTSettings settings;
  // Settings that say nothing about the layout get the paged one, so the field is filled in even
  // from an empty message.
  fixture.ImportAfter("CTSettings", settings);
  EXPECT_EQ(settings.layout().val(), model::STZuDocLayout_paged);
}

TEST(WordObserversTest, ConvertsRevisionDatesAndAuthors) {
  const char* old_zone = std::getenv("TZ");
  // The value is copied before setenv runs, because the pointer from getenv may no longer hold the
  // old text afterwards.
  const std::string saved = old_zone ? old_zone : "";
  // The conversion uses the local zone, so the test fixes one with summer time. The rule says five
  // hours behind UTC, and four from March to November.
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  tzset();
  ExportFixture fixture;
  auto authors = std::make_shared<AuthorTableExtra>(StringMap<std::string>{{"u1", "Ann"}});
  fixture.package().PutExtra(ExtraType::kRevisionAuthors, authors);
  model::CTCommentWml comment;
  comment.mutable_date()->set_value("1626343200000");
  comment.mutable_author()->set_value("u1");
  fixture.ExportBefore("CTTrackChange", comment);
  // The stamp is 10:00 UTC on a day in July. With summer time the zone is four hours behind, so
  // 06:00 is written: the local time, though with a Z at its end. Ignoring summer time would give
  // 05:00.
  EXPECT_EQ(comment.date().value(), "2021-07-15T06:00:00Z");
  EXPECT_EQ(comment.author().value(), "Ann");
  fixture.ImportAfter("CTTrackChange", comment);
  // Reading must take the Z-marked time as local again. 06:00 plus four hours is 10:00 UTC, which
  // brings back the same milliseconds.
  EXPECT_EQ(comment.date().value(), "1626343200000");
  // The zone applies to the whole process, so later tests would run in it. A variable that wasn't
  // set is removed and not set to an empty text. The checks above are EXPECTs, which let the test
  // reach this point even if one fails.
  if (old_zone) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(WordObserversTest, TextBoxesGetIdsAndHandTheirContentOver) {
  ImportFixture fixture("/word/document.xml");
  auto box = MakeNode("v:textbox");
  box->attributes.Append("contentId", "kept");
  model::CTTextbox first;
  model::CTTextbox second;
  EXPECT_FALSE(fixture.ImportBefore("CTTextbox", first, box));
  EXPECT_FALSE(fixture.ImportBefore("CTTextbox", second, MakeNode("v:textbox")));
  EXPECT_EQ(box->attributes.Get("contentId"), "kept");
  // The second box came without an id and must get one that the first doesn't have. An id already
  // in the file, "kept", stays on its node.
  EXPECT_NE(first.content_id().value(), second.content_id().value());
  model::CTTxbxContentWml content;
  // The content answers true where the boxes answered false: its hook takes the node over, and the
  // usual mapping has no more to do for it.
  EXPECT_TRUE(fixture.ImportBefore("CTTxbxContentWml", content, MakeNode("w:txbxContent")));
}

}  // namespace
}  // namespace brevane::docs::ooxml
