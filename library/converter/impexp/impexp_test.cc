#include "converter/impexp/impexp.h"

#include <gtest/gtest.h>

#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/nio/local/whole_file.h"
#include "collab/ooxml/io/crypt/agile_encryptor.h"

namespace brevane::docs::converter {
namespace {

TEST(ImpexpTest, ConvertToOOXMLRefusesAnUnknownKindBeforeItDecrypts) {
  nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  const std::string plain = (directory.path() / "plain").text();
  const std::string encrypted = (directory.path() / "in.docx").text();
  const std::string target = (directory.path() / "out.docx").text();
  ASSERT_TRUE(nio::WriteFileAtomically(nio::Path(plain), "package").ok());
  ASSERT_FALSE(ooxml::crypt::EncryptPackageFile(plain, "secret", encrypted));

  ooxml::importer::ImportConfig config;
  config.password = "secret";
  ErrorRef refused = ConvertToOOXML(encrypted, target, static_cast<OpenType>(3), config);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, 14020);
  EXPECT_EQ(refused->message, "Not Supported type");
  EXPECT_FALSE(nio::ReadFile(nio::Path(target)).ok());

  for (const OpenType kind : {OpenType::kDoc, OpenType::kSheet, OpenType::kSlide}) {
    EXPECT_EQ(ConvertToOOXML(encrypted, target, kind, config).code(), 0);
    EXPECT_EQ(*nio::ReadFile(nio::Path(target)), "package");
  }
}

}  // namespace
}  // namespace brevane::docs::converter
