// Picture sizes from headers, sprite-sheet plists and the sizes and drawing of sprites.
#include <gtest/gtest.h>

#include <string>

#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/TextureCache.h"
#include "tests/ui/UiTestSupport.h"

using namespace engine;

namespace {

using SpriteTest = uitest::UiTest;

// The JPEG text has zero bytes in it, so its length of 21 is passed explicitly; otherwise the
// string would end at the first of them. Its frame segment stores the height before the width, so
// swapping the two would give 10 x 20.
TEST_F(SpriteTest, ImageSizeComesFromThePngOrJpegHeader) {
  writePng("a.png", 64, 32);
  // SOI, an APP0 segment to skip, then a baseline frame of 20 x 10.
  std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x0B\x08\x00\x0A\x00\x14\x01\x01\x11\x00",
                   21);
  assets.write("b.jpg", jpeg);
  // In a PNG header the width ends at byte 20 and the height follows. Cutting there leaves a valid
  // start with the height missing.
  assets.write("truncated.png", uitest::pngHeader(5, 5).substr(0, 20));
  // Longer than a PNG header, so it has to be refused for its content and not for its length.
  assets.write("text.png", "not a picture at all, though long enough");

  auto& textures = TextureCache::getInstance();
  EXPECT_EQ(textures.getImageSize("a.png"), Size(64, 32));
  EXPECT_EQ(textures.getImageSize("b.jpg"), Size(20, 10));
  EXPECT_EQ(takeLogLines().size(), 0u);
  for (const char* bad : {"missing.png", "truncated.png", "text.png"}) {
    EXPECT_EQ(textures.getImageSize(bad), Size(0, 0)) << bad;
    // The second request must give the same answer without logging again, so a failed lookup has
    // to be remembered. takeLogLines() also empties the log, which lets each file start from zero.
    EXPECT_EQ(textures.getImageSize(bad), Size(0, 0)) << bad;
    EXPECT_EQ(takeLogLines().size(), 1u) << bad << ": one line however often it is asked";
  }
}

// The same two frames in the packer's format 2 and format 3 spelling.
std::string sheet(int format, const std::string& metadata) {
  // Both formats carry the same values and differ only in their key names, so the test can use one
  // set of expectations. The caller supplies the metadata, including the texture name, and may
  // leave it empty.
  bool f3 = format == 3;
  auto frame = [&](const char* name, const char* rect, const char* offset, bool rotated, const char* source) {
    return std::string("<key>") + name + "</key><dict>" + "<key>" + (f3 ? "textureRect" : "frame") +
           "</key><string>" + rect + "</string>" + "<key>" + (f3 ? "spriteOffset" : "offset") +
           "</key><string>" + offset + "</string>" + "<key>" + (f3 ? "textureRotated" : "rotated") +
           "</key>" + (rotated ? "<true/>" : "<false/>") + "<key>" +
           (f3 ? "spriteSourceSize" : "sourceSize") + "</key><string>" + source + "</string></dict>";
  };
  return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
         frame("bubbles/bubble_0.png", "{{2,4},{30,28}}", "{0,0}", false, "{30,28}") +
         frame("bubbles/bubble_box_open.png", "{{40,2},{20,24}}", "{1,-2}", true, "{26,30}") +
         "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
         "</integer>" + metadata + "</dict></dict></plist>";
}

TEST_F(SpriteTest, SheetFramesInFormatsTwoAndThree) {
  for (int format : {2, 3}) {
    SCOPED_TRACE(format);
    // Both sheets define the same frame names under the same path. Without clearing, the format 3
    // pass could succeed on frames left over from format 2.
    clearCaches();
    assets.write("sheets/bubbles.plist",
                 sheet(format, "<key>textureFileName</key><string>bubbles.png</string>"));
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheets/bubbles.plist"));

    SpriteFrame* plain = cache.getSpriteFrameByName("bubbles/bubble_0.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getTextureFile(), "sheets/bubbles.png");  // beside the plist
    EXPECT_EQ(plain->getRect(), Rect(2, 4, 30, 28));
    EXPECT_FALSE(plain->isRotated());
    EXPECT_EQ(plain->getOriginalSize(), Size(30, 28));

    SpriteFrame* trimmed = cache.getSpriteFrameByName("bubbles/bubble_box_open.png");
    ASSERT_NE(trimmed, nullptr);
    // The rectangle keeps the picture's upright size of 20 x 24 even though the frame is stored
    // rotated; the rotation is reported separately.
    EXPECT_EQ(trimmed->getRect(), Rect(40, 2, 20, 24));
    EXPECT_TRUE(trimmed->isRotated());
    EXPECT_EQ(trimmed->getOffset(), Vec2(1, -2));
    EXPECT_EQ(trimmed->getOriginalSize(), Size(26, 30));
    EXPECT_EQ(takeLogLines().size(), 0u);
  }
}

TEST_F(SpriteTest, SheetTextureNameFallsBackAndBadSheetsAreRefused) {
  auto& cache = SpriteFrameCache::getInstance();
  assets.write("level.plist", sheet(2, ""));
  ASSERT_TRUE(cache.addSpriteFramesWithFile("level.plist"));
  // With no texture name in the metadata, the name is taken from the plist: "level.plist" gives
  // "level.png".
  EXPECT_EQ(cache.getSpriteFrameByName("bubbles/bubble_0.png")->getTextureFile(), "level.png");

  assets.write("real.plist", sheet(2, "<key>realTextureFileName</key><string>real_hd.png</string>"));
  ASSERT_TRUE(cache.addSpriteFramesWithFile("real.plist"));
  // This sheet has the same frame names as level.plist, so the newer sheet's frames must replace
  // the older ones for this to hold.
  EXPECT_EQ(cache.getSpriteFrameByName("bubbles/bubble_0.png")->getTextureFile(), "real_hd.png");

  assets.write("broken.plist", "<plist><dict><key>frames</key>");
  assets.write("nosheet.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>");
  // Throws away what the loads above may have logged, so that each bad sheet is checked for
  // exactly one line of its own.
  takeLogLines();
  for (const char* bad : {"broken.plist", "nosheet.plist", "absent.plist"}) {
    EXPECT_FALSE(cache.addSpriteFramesWithFile(bad)) << bad;
    EXPECT_EQ(takeLogLines().size(), 1u) << bad;
  }
  EXPECT_NE(cache.findSpriteFrame("bubbles/bubble_0.png"), nullptr) << "earlier frames stay";
  EXPECT_EQ(cache.getSpriteFrameByName("bubbles/nope.png"), nullptr);
  // The one line comes from asking for the unknown name with getSpriteFrameByName().
  EXPECT_EQ(takeLogLines().size(), 1u);
}

TEST_F(SpriteTest, SpriteSizeFollowsItsFrameOrPicture) {
  writePng("title_bg.png", 200, 40);
  assets.write("sheets/bubbles.plist", sheet(3, ""));
  SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheets/bubbles.plist");

  Sprite* bubble = Sprite::createWithSpriteFrameName("bubbles/bubble_0.png");
  EXPECT_EQ(bubble->getContentSize(), Size(30, 28));
  EXPECT_EQ(bubble->getAnchorPoint(), Vec2(0.5f, 0.5f));
  bubble->setSpriteFrame("bubbles/bubble_box_open.png");
  EXPECT_EQ(bubble->getContentSize(), Size(26, 30)) << "the untrimmed size";
  // An unknown name leaves the current frame in place and does not blank the sprite, as the
  // pointer comparison below shows.
  bubble->setSpriteFrame("bubbles/missing.png");
  EXPECT_EQ(bubble->getSpriteFrame(),
            SpriteFrameCache::getInstance().findSpriteFrame("bubbles/bubble_box_open.png"));

  EXPECT_EQ(Sprite::create("title_bg.png")->getContentSize(), Size(200, 40));

  // Missing assets give empty sprites rather than nothing, so callers never add a null child.
  for (Sprite* empty : {Sprite::create("gone.png"), Sprite::createWithSpriteFrameName("gone.png"),
                        Sprite::createWithSpriteFrame(nullptr)}) {
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    // Callers that look at the frame of such a sprite have to allow for null.
    EXPECT_EQ(empty->getSpriteFrame(), nullptr);
  }
}

TEST_F(SpriteTest, SpriteFrameOutlivesTheCache) {
  assets.write("s.plist", sheet(2, ""));
  SpriteFrameCache::getInstance().addSpriteFramesWithFile("s.plist");
  // The RefPtr must take its reference before the pool is cleared, or the sprite itself would be
  // destroyed. After the cache lets go of its frames and the pool is emptied, only the sprite's
  // own reference can keep the frame alive.
  RefPtr<Sprite> sprite(Sprite::createWithSpriteFrameName("bubbles/bubble_0.png"));
  SpriteFrameCache::getInstance().removeSpriteFrames();
  AutoreleasePool::getInstance().clear();
  ASSERT_NE(sprite->getSpriteFrame(), nullptr);
  EXPECT_EQ(sprite->getSpriteFrame()->getRect(), Rect(2, 4, 30, 28));
}

TEST_F(SpriteTest, DrawPlacesTheTrimmedPictureAtItsOffsetWithOpacity) {
  assets.write("s.plist", sheet(2, ""));
  SpriteFrameCache::getInstance().addSpriteFramesWithFile("s.plist");
  Node* parent = Node::create();
  parent->setOpacity(102);  // 40 %
  Sprite* sprite = Sprite::createWithSpriteFrameName("bubbles/bubble_box_open.png");
  sprite->setAnchorPoint({0, 0});
  sprite->setPosition(100, 50);
  sprite->setColor({255, 0, 0});
  parent->addChild(sprite);

  uitest::RecordingRenderer renderer;
  parent->visit(renderer, AffineTransform(), 1);
  ASSERT_EQ(renderer.calls.size(), 1u);
  const auto& call = renderer.calls[0];
  EXPECT_EQ(call.file, "s.png");
  EXPECT_EQ(call.rect, Rect(40, 2, 20, 24));
  EXPECT_TRUE(call.rotated);
  // Original 26 x 30, trimmed 20 x 24: centred, then moved by the offset (1, -2).
  EXPECT_EQ(call.origin, Vec2(100 + 3 + 1, 50 + 3 - 2));
  // The near corner is at x = 100 + 3 + 1 = 104 and y = 50 + 3 - 2 = 51. Adding the trimmed size
  // of 20 x 24 gives the far corner (124, 75).
  EXPECT_EQ(call.far, Vec2(124, 75));
  // The sprite's own opacity is untouched, so the alpha of 102 comes entirely from the parent.
  EXPECT_EQ(call.color, (Color4B{255, 0, 0, 102}));

  sprite->setFlippedX(true);
  // The recorder keeps adding to its list, so the first drawing has to be removed before the
  // second is counted.
  renderer.calls.clear();
  parent->visit(renderer, AffineTransform(), 1);
  ASSERT_EQ(renderer.calls.size(), 1u);
  EXPECT_EQ(renderer.calls[0].origin, Vec2(100 + 26 - 4, 51)) << "mirrored within the content box";
  // Unflipped, the picture spans 4 to 24 within the 26 wide box. Mirrored, those edges become 22
  // and 2, so the origin lies at 122 and the far corner at 102. The far corner being left of the
  // origin is what shows the flip; the heights do not change.
  EXPECT_EQ(renderer.calls[0].far, Vec2(100 + 26 - 24, 75));
}

}  // namespace
