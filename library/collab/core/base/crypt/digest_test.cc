/*
 * Holds the digests and HMACs to published vectors, and the two streaming classes to the digest of
 * their joined pieces. Both streams are used again after a digest, since each restarts in its own
 * way: Sha256Stream inside Finish, MD5 through init.
 */
#include "collab/core/base/crypt/digest.h"

#include <gtest/gtest.h>

namespace brevane::docs::core::crypt {
namespace {

TEST(Digest, MatchesFips180) {
  const BytesView abc = AsBytes("abc");
  EXPECT_EQ(GetRawString(SHA1(abc)), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(GetRawString(SHA256(abc)),
            "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  EXPECT_EQ(GetRawString(SHA384(abc)),
            "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED163"
            "1A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7");
  EXPECT_EQ(GetRawString(SHA512(abc)),
            "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
            "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F");
}

TEST(Digest, Sha256InPiecesIsTheDigestOfTheWhole) {
  Sha256Stream stream;
  for (std::string_view piece : {"a", "", "bc"}) stream.Update(AsBytes(piece));
  EXPECT_EQ(stream.Finish(), SHA256(AsBytes("abc")));
  // Finish has already reset the state, so a second call gives the digest of no bytes, not that of
  // "abc" again.
  EXPECT_EQ(stream.Finish(), SHA256({}));
}

TEST(Hmac, MatchesRfc2202AndRfc4231) {
  const BytesView data = AsBytes("what do ya want for nothing?");
  const BytesView key = AsBytes("Jefe");
  EXPECT_EQ(GetRawString(HmacSha1Encode(data, key)), "EFFCDF6AE5EB2FA2D27416D5F184DF9C259A7C79");
  EXPECT_EQ(GetRawString(HmacEncode(data, key)),
            "164B7A7BFCF819E2E395FBE73B56E0A387BD64222E831FD610270CD7EA250554"
            "9758BF75C05A994A6D034F65F8F0E6FDCAEAB1A34D4A6B4B636E070A38BCE737");
  // Both views are null here, so this runs Hmac's substitute for an empty key.
  EXPECT_EQ(GetRawString(HmacSha1Encode({}, {})), "FBDB1D1B18AA6C08324B7D64B71FB76370690E1D");
}

TEST(Md5, MatchesRfc1321PieceByPiece) {
  EXPECT_EQ(md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  MD5 digest;
  digest.update("message ");
  digest.update("digest");
  EXPECT_EQ(digest.hexdigest(), "");
  // The second finalize finds the hexadecimal text filled and returns at once, so MD5_Final does
  // not run on the spent state.
  EXPECT_EQ(digest.finalize().finalize().hexdigest(), "f96b697d7cb7938d525a2f31aaf161d0");
  // Besides the state, init clears the old text; otherwise finalize would return the digest of
  // "message digest" again.
  digest.init();
  digest.update("abc");
  EXPECT_EQ(digest.finalize().hexdigest(), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace brevane::docs::core::crypt
