/*
 * Turns a property list into checked settings and runs a pool of particles from them. An update
 * first emits into free slots, then ages and moves the living particles, and last may take the
 * finished node out of its parent; drawing only reads the result. The living particles fill the
 * front of the array up to particleCount_, and emission, removal and shrinking all keep it so. The
 * random numbers come from one member state, so the order in which emission draws them decides how
 * an effect looks.
 */
#include "engine/node/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Motion.h"
#include "engine/base/Plist.h"
#include "engine/platform/Renderer.h"
#include "engine/sprite/TextureCache.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180;
const char* const kUpdateKey = "ParticleSystem.update";

// Pairs a key with the float it fills, so one loop can read a whole table of settings. The targets
// point into locals of the parser and are valid only during that call.
struct FloatKey {
  const char* key;
  float* target;
};

// A number where the file has the key; the default stays where it has not.
bool readNumber(const PlistValue& root, const FloatKey& entry, std::string* error) {
  const PlistValue& value = root[entry.key];
  if (value.isNone()) return true;
  // The NAN fallback makes a value that yields no number fail the next check, so it is refused
  // instead of silently taking the default.
  double number = value.asFloat(NAN);
  if (!std::isfinite(number) || std::fabs(number) > 1e9) {
    *error = std::string("\"") + entry.key + "\" is not a usable number";
    return false;
  }
  *entry.target = static_cast<float>(number);
  return true;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Color4F clampColor(Color4F c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)}; }

// Clamping first keeps the cast within 0 to 255; 0.5 becomes 127.5 and rounds to 128.
uint8_t toByte(float unit) { return static_cast<uint8_t>(std::lround(clamp01(unit) * 255)); }

}  // namespace

float ParticleConfig::effectiveEmissionRate() const {
  // Zero is a real rate and emits nothing; only a negative one is derived. 100 particles living 2
  // s give 50 per second. The lifespan test matters because setLife can store 0, which the parser
  // would refuse.
  if (emissionRate >= 0) return emissionRate;
  return lifespan > 0 ? static_cast<float>(maxParticles) / lifespan : 0;
}

bool parseParticleConfig(const std::string& plistText, ParticleConfig* out, std::string* error) {
  std::string reason;
  PlistValue root = parsePlist(plistText, &reason);
  if (root.isNone()) {
    if (error) *error = reason.empty() ? "not a property list" : reason;
    return false;
  }
  return parseParticleConfig(root, out, error);
}

bool parseParticleConfig(const PlistValue& root, ParticleConfig* out, std::string* error) {
  std::string reason;
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!root.isDict()) return fail("the top level is not a dict");

  // Everything is read into a local and moved out only after the last check, so a failure leaves
  // *out as it was.
  ParticleConfig c;
  // These two are whole numbers in the end, but the table fills floats only; they are checked and
  // converted below.
  float maxParticles = static_cast<float>(c.maxParticles);
  float positionType = 0;
  const FloatKey keys[] = {
      {"maxParticles", &maxParticles},
      {"duration", &c.duration},
      {"emissionRate", &c.emissionRate},
      {"particleLifespan", &c.lifespan},
      {"particleLifespanVariance", &c.lifespanVar},
      {"angle", &c.angle},
      {"angleVariance", &c.angleVar},
      {"speed", &c.speed},
      {"speedVariance", &c.speedVar},
      {"gravityx", &c.gravity.x},
      {"gravityy", &c.gravity.y},
      {"radialAcceleration", &c.radialAccel},
      {"radialAccelVariance", &c.radialAccelVar},
      {"tangentialAcceleration", &c.tangentialAccel},
      {"tangentialAccelVariance", &c.tangentialAccelVar},
      {"sourcePositionVariancex", &c.sourcePositionVar.x},
      {"sourcePositionVariancey", &c.sourcePositionVar.y},
      {"startParticleSize", &c.startSize},
      {"startParticleSizeVariance", &c.startSizeVar},
      {"finishParticleSize", &c.endSize},
      {"finishParticleSizeVariance", &c.endSizeVar},
      {"rotationStart", &c.startSpin},
      {"rotationStartVariance", &c.startSpinVar},
      {"rotationEnd", &c.endSpin},
      {"rotationEndVariance", &c.endSpinVar},
      {"startColorRed", &c.startColor.r},
      {"startColorGreen", &c.startColor.g},
      {"startColorBlue", &c.startColor.b},
      {"startColorAlpha", &c.startColor.a},
      {"startColorVarianceRed", &c.startColorVar.r},
      {"startColorVarianceGreen", &c.startColorVar.g},
      {"startColorVarianceBlue", &c.startColorVar.b},
      {"startColorVarianceAlpha", &c.startColorVar.a},
      {"positionType", &positionType},
  };
  for (const FloatKey& key : keys) {
    if (!readNumber(root, key, &reason)) return fail(reason);
  }
  // A finish colour the file leaves out keeps the start colour.
  c.endColor = c.startColor;
  // This table has to be read after the first loop, when the start colour is final. With
  // startColorRed 0.5 and no finishColorRed, the end red is 0.5. Variances are not carried over
  // and stay 0.
  const FloatKey finishKeys[] = {
      {"finishColorRed", &c.endColor.r},
      {"finishColorGreen", &c.endColor.g},
      {"finishColorBlue", &c.endColor.b},
      {"finishColorAlpha", &c.endColor.a},
      {"finishColorVarianceRed", &c.endColorVar.r},
      {"finishColorVarianceGreen", &c.endColorVar.g},
      {"finishColorVarianceBlue", &c.endColorVar.b},
      {"finishColorVarianceAlpha", &c.endColorVar.a},
  };
  for (const FloatKey& key : finishKeys) {
    if (!readNumber(root, key, &reason)) return fail(reason);
  }

  // Checked while still a float, so 50.5 is refused and not cut down to 50.
  if (maxParticles != std::floor(maxParticles) || maxParticles < 1 ||
      maxParticles > ParticleConfig::kMaxParticlesLimit) {
    return fail("\"maxParticles\" must be a whole number from 1 to " +
                std::to_string(ParticleConfig::kMaxParticlesLimit));
  }
  c.maxParticles = static_cast<int>(maxParticles);
  if (c.lifespan <= 0) return fail("\"particleLifespan\" must be above 0");
  // Comparing before the cast refuses 1.5, which the cast would turn into 1, and keeps the enum to
  // its three values.
  if (positionType != 0 && positionType != 1 && positionType != 2)
    return fail("\"positionType\" must be 0, 1 or 2");
  c.positionType = static_cast<ParticlePositionType>(static_cast<int>(positionType));
  // Negative values collapse to the one marker -1, so -5 also means forever, the derived rate or
  // the kept start size.
  if (c.duration < 0) c.duration = -1;
  if (c.emissionRate < 0) c.emissionRate = -1;
  if (c.endSize < 0) c.endSize = -1;

  const PlistValue& texture = root["textureFileName"];
  if (!texture.isNone() && !texture.isString()) return fail("\"textureFileName\" is not a string");
  c.textureFile = texture.asString();
  const PlistValue& additive = root["blendAdditive"];
  if (!additive.isNone()) c.blendAdditive = additive.asBool(false);

  *out = std::move(c);
  return true;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  FileUtils& files = *FileUtils::getInstance();
  std::string text = files.getStringFromFile(plistFile);
  // An empty file takes this path too and is logged as not found.
  if (text.empty()) {
    logSystem("engine", "particle file not found: %s", plistFile.c_str());
    return nullptr;
  }
  ParticleConfig config;
  std::string error;
  if (!parseParticleConfig(text, &config, &error)) {
    logSystem("engine", "particle file %s unreadable: %s", plistFile.c_str(), error.c_str());
    return nullptr;
  }
  // Effects ship their picture beside the file; a name not found there is searched for as it is.
  std::string folder = folderOf(plistFile);
  // Absolute paths are left alone. The folder is joined without adding a separator, so it must
  // already end in one.
  if (!config.textureFile.empty() && config.textureFile[0] != '/' && !folder.empty() &&
      files.isFileExist(folder + config.textureFile)) {
    config.textureFile = folder + config.textureFile;
  }
  return createWithConfig(config);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
  return makeAutoreleased<ParticleSystem>(config);
}

bool ParticleSystem::init(const ParticleConfig& config) {
  config_ = config;
  // Settings built in code have not been through the parser, so the count is limited again; the
  // pool has at least one slot.
  config_.maxParticles = std::clamp(config_.maxParticles, 1, ParticleConfig::kMaxParticlesLimit);
  particles_.resize(static_cast<size_t>(config_.maxParticles));
  setTexture(config_.textureFile);
  return true;
}

void ParticleSystem::setTexture(const std::string& file) {
  config_.textureFile = file;
  // A size of zero makes draw fall back to solid squares, so the size has to be fetched again
  // whenever the file changes.
  Size size = file.empty() ? Size() : TextureCache::getInstance().getImageSize(file);
  textureRect_ = Rect(0, 0, size.width, size.height);
}

void ParticleSystem::setTotalParticles(int count) {
  config_.maxParticles = std::clamp(count, 1, ParticleConfig::kMaxParticlesLimit);
  particles_.resize(static_cast<size_t>(config_.maxParticles));
  // With 300 alive, a new total of 200 drops the last 100 slots. Removal reorders the pool, so
  // these are not necessarily the youngest.
  particleCount_ = std::min(particleCount_, config_.maxParticles);
}

// A state of 0 would stay 0 through the shifts and return -1 for ever, so it is replaced by the
// default seed.
void ParticleSystem::setRandomSeed(uint32_t seed) { randomState_ = seed ? seed : 0x2545F491u; }

// xorshift32: tiny, fast and the same everywhere, which is all an effect needs.
float ParticleSystem::randomMinus1To1() {
  uint32_t x = randomState_;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  randomState_ = x;
  // Worked out in double because a float cannot hold every 32-bit value; the largest state gives
  // exactly 1.
  return static_cast<float>(static_cast<double>(x) / 4294967295.0 * 2.0 - 1.0);
}

void ParticleSystem::stopSystem() {
  active_ = false;
  emitCounter_ = 0;
}

// The random state is not rewound, so a second run differs from the first unless setRandomSeed is
// called as well.
void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  particleCount_ = 0;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  // The callback holds a bare this, so onExit must remove it under the same key.
  if (!isScheduled(kUpdateKey)) schedule([this](float dt) { update(dt); }, 0, kUpdateKey);
}

void ParticleSystem::onExit() {
  unschedule(kUpdateKey);
  Node::onExit();
}

// Taken once at birth, in the space where the particle will stay; draw undoes the same choice.
// Grouped needs no conversion and starts at the node's own origin.
Vec2 ParticleSystem::emissionOrigin() const {
  switch (config_.positionType) {
    case ParticlePositionType::Free:
      return convertToWorldSpace({0, 0});
    case ParticlePositionType::Relative:
      return getNodeToParentTransform().apply({0, 0});
    case ParticlePositionType::Grouped:
      break;
  }
  return {};
}

void ParticleSystem::emitParticle() {
  const ParticleConfig& c = config_;
  float life = c.lifespan + c.lifespanVar * randomMinus1To1();
  // Braced lists are evaluated from left to right, which fixes the order of the draws. Moving a
  // draw changes how a given seed plays.
  Vec2 offset{c.sourcePositionVar.x * randomMinus1To1(), c.sourcePositionVar.y * randomMinus1To1()};
  Color4F start{c.startColor.r + c.startColorVar.r * randomMinus1To1(),
                c.startColor.g + c.startColorVar.g * randomMinus1To1(),
                c.startColor.b + c.startColorVar.b * randomMinus1To1(),
                c.startColor.a + c.startColorVar.a * randomMinus1To1()};
  Color4F end{
      c.endColor.r + c.endColorVar.r * randomMinus1To1(), c.endColor.g + c.endColorVar.g * randomMinus1To1(),
      c.endColor.b + c.endColorVar.b * randomMinus1To1(), c.endColor.a + c.endColorVar.a * randomMinus1To1()};
  float startSize = std::max(0.0f, c.startSize + c.startSizeVar * randomMinus1To1());
  // Keeping the start size draws no number here, so changing endSize between negative and not
  // shifts all later draws.
  float endSize = c.endSize < 0 ? startSize : std::max(0.0f, c.endSize + c.endSizeVar * randomMinus1To1());
  float startSpin = c.startSpin + c.startSpinVar * randomMinus1To1();
  float endSpin = c.endSpin + c.endSpinVar * randomMinus1To1();
  float direction = (c.angle + c.angleVar * randomMinus1To1()) * kDegreesToRadians;
  float speed = c.speed + c.speedVar * randomMinus1To1();
  float radial = c.radialAccel + c.radialAccelVar * randomMinus1To1();
  float tangential = c.tangentialAccel + c.tangentialAccelVar * randomMinus1To1();
  // The random numbers are taken even for a particle that dies unborn, so later ones do not shift.
  if (life <= 0) return;

  // The caller must have checked that a slot is free; update does so before each call.
  Particle& p = particles_[static_cast<size_t>(particleCount_++)];
  p.timeToLive = life;
  p.pos = offset;
  p.startPos = emissionOrigin();
  p.velocity = Vec2(std::cos(direction), std::sin(direction)) * speed;
  p.color = clampColor(start);
  // Both ends are clamped before the slope is taken. A start of 1.2 counts as 1, and fading to 0
  // over 2 s gives -0.5 per second.
  Color4F finish = clampColor(end);
  p.deltaColor = {(finish.r - p.color.r) / life, (finish.g - p.color.g) / life, (finish.b - p.color.b) / life,
                  (finish.a - p.color.a) / life};
  p.size = startSize;
  p.deltaSize = (endSize - startSize) / life;
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) / life;
  p.radialAccel = radial;
  p.tangentialAccel = tangential;
}

void ParticleSystem::update(float dt) {
  if (dt < 0) return;
  if (active_) {
    float rate = config_.effectiveEmissionRate();
    // Reduced motion emits nothing but keeps the system's lifetime, so whatever waits for it
    // (its removal at the end) happens at the same moment.
    if (rate > 0 && !isReducedMotion()) {
      float interval = 1 / rate;
      if (particleCount_ < config_.maxParticles) emitCounter_ += dt;
      // At 100 per second the interval is 0.01 s; a frame of 0.035 s emits three and carries 0.005
      // s over. A particle that dies unborn still uses up its interval, so the loop ends.
      while (particleCount_ < config_.maxParticles && emitCounter_ > interval) {
        emitParticle();
        emitCounter_ -= interval;
      }
      // A long frame with a full pool must not leave a burst owed for later.
      emitCounter_ = std::min(emitCounter_, interval);
    }
    elapsed_ += dt;
    // Tested after emission, so the frame that crosses the duration still emits.
    if (config_.duration >= 0 && elapsed_ > config_.duration) stopSystem();
  }

  // This includes particles born just above, which age and move by the full dt at once.
  for (int i = 0; i < particleCount_;) {
    Particle& p = particles_[static_cast<size_t>(i)];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      // The last living particle fills the gap, and i stays put so that it gets its own step in
      // this pass. Order in the pool is not kept.
      p = particles_[static_cast<size_t>(--particleCount_)];
      continue;
    }
    Vec2 radial = p.pos.normalized();
    // The outward direction turned a quarter counter-clockwise: at offset (10, 0) outward is (1,
    // 0) and this is (0, 1), before scaling.
    Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
    radial = radial * p.radialAccel;
    p.velocity = p.velocity + (radial + tangential + config_.gravity) * dt;
    // Uses the velocity just updated; swapping the two steps would change every path.
    p.pos = p.pos + p.velocity * dt;
    p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
               p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }

  // Must stay the last step: removal may release the reference that keeps this system alive, so no
  // member may be touched afterwards.
  if (autoRemoveOnFinish_ && !active_ && particleCount_ == 0 && getParent()) removeFromParent();
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
  if (particleCount_ == 0) return;
  // Free and relative particles were placed in another space; bring them back into this node's.
  AffineTransform toNode;
  if (config_.positionType == ParticlePositionType::Free) toNode = getWorldToNodeTransform();
  if (config_.positionType == ParticlePositionType::Relative) toNode = getParentToNodeTransform();
  bool textured = textureRect_.size.width > 0 && textureRect_.size.height > 0;
  if (config_.blendAdditive) renderer.setBlendAdditive(true);
  for (int i = 0; i < particleCount_; ++i) {
    const Particle& p = particles_[static_cast<size_t>(i)];
    Vec2 center = toNode.apply(p.startPos + p.pos);
    float radians = p.rotation * kDegreesToRadians;
    float cosR = std::cos(radians), sinR = std::sin(radians), half = p.size / 2;
    // Clockwise rotation about the particle's centre, as nodes turn.
    AffineTransform quad{cosR, -sinR, sinR, cosR, 0, 0};
    // Shifts the square so that its middle (half, half) lands on the centre. Size 10 unrotated
    // puts the corner 5 left and 5 below; turned by 90 degrees it lies 5 left and 5 above.
    quad.tx = center.x - (quad.a * half + quad.c * half);
    quad.ty = center.y - (quad.b * half + quad.d * half);
    AffineTransform placed = transform.concat(quad);
    Color4B color{toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a * opacity)};
    if (textured) {
      renderer.drawTexture(config_.textureFile, textureRect_, false, placed, Size(p.size, p.size), color);
    } else {
      renderer.drawSolidRect(Rect(0, 0, p.size, p.size), placed, color);
    }
  }
  // The blend mode is renderer state, so it is switched back for whatever is drawn next.
  if (config_.blendAdditive) renderer.setBlendAdditive(false);
}

}  // namespace engine
