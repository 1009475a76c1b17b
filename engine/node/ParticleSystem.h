// Particle effects from our own plist files (docs/particles.md describes the keys).
//
// A system emits while it is active, for its duration (or forever), and moves every particle under
// gravity and radial/tangential acceleration while its size, colour and rotation go from their start
// to their finish values over the particle's life. It advances through a per-frame schedule of its
// own, so it moves only while it is in the running scene. Randomness comes from a member source
// with a fixed seed, so a run replays exactly. With auto-remove set, the system removes itself from
// its parent once it has stopped emitting and its last particle has died.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/node/Node.h"

namespace engine {

class PlistValue;

// Where particles live once emitted: in the world (they stay behind when the emitter moves), in
// the emitter's parent (they follow the parent but not the emitter), or in the emitter itself.
enum class ParticlePositionType { Free = 0, Relative = 1, Grouped = 2 };

// One effect's settings, with the defaults of a key that a file leaves out. Angles in degrees,
// lengths in design units, times in seconds, colours 0 to 1. Each "...Var" is the half-width of
// a uniform spread around its value.
struct ParticleConfig {
  static constexpr int kMaxParticlesLimit = 10000;  // larger counts in a file are refused

  int maxParticles = 100;
  float duration = -1;      // emitting time; -1 = forever
  float emissionRate = -1;  // particles per second; -1 = maxParticles / lifespan
  float lifespan = 1, lifespanVar = 0;
  float angle = 90, angleVar = 0;  // direction of emission, counter-clockwise from +x (90 = up)
  float speed = 0, speedVar = 0;
  Vec2 gravity;
  float radialAccel = 0, radialAccelVar = 0;
  float tangentialAccel = 0, tangentialAccelVar = 0;
  Vec2 sourcePositionVar;
  float startSize = 10, startSizeVar = 0;
  float endSize = -1, endSizeVar = 0;                                  // -1 = keep the start size
  float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  // clockwise
  Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
  Color4F endColor{1, 1, 1, 1}, endColorVar{0, 0, 0, 0};
  std::string textureFile;  // empty = square particles of solid colour
  bool blendAdditive = false;
  ParticlePositionType positionType = ParticlePositionType::Free;

  // The rate actually used.
  float effectiveEmissionRate() const;
};

// Reads a particle plist. False, with the reason in `*error`, when the text is not a plist dict or
// a value is out of range (see docs/particles.md); `*out` is then unchanged.
bool parseParticleConfig(const std::string& plistText, ParticleConfig* out, std::string* error);
bool parseParticleConfig(const PlistValue& root, ParticleConfig* out, std::string* error);

class ParticleSystem : public Node {
 public:
  static constexpr float kDurationInfinity = -1;
  static constexpr float kStartSizeEqualToEndSize = -1;

  // Null, with one line in the system log, when the file is missing or malformed. A texture named
  // in the file is looked up beside the file first.
  static ParticleSystem* create(const std::string& plistFile);
  static ParticleSystem* createWithConfig(const ParticleConfig& config);
  using Node::init;
  bool init(const ParticleConfig& config);

  const ParticleConfig& getConfig() const { return config_; }

  void setStartSize(float size) { config_.startSize = size; }
  void setStartSizeVar(float var) { config_.startSizeVar = var; }
  void setEndSize(float size) { config_.endSize = size; }
  void setEndSizeVar(float var) { config_.endSizeVar = var; }
  void setStartColor(Color4F color) { config_.startColor = color; }
  void setStartColorVar(Color4F var) { config_.startColorVar = var; }
  void setEndColor(Color4F color) { config_.endColor = color; }
  void setEndColorVar(Color4F var) { config_.endColorVar = var; }
  void setDuration(float seconds) { config_.duration = seconds; }
  float getDuration() const { return config_.duration; }
  void setLife(float seconds) { config_.lifespan = seconds; }
  void setLifeVar(float var) { config_.lifespanVar = var; }
  void setEmissionRate(float perSecond) { config_.emissionRate = perSecond; }
  void setSpeed(float speed) { config_.speed = speed; }
  void setAngle(float degrees) { config_.angle = degrees; }
  void setGravity(Vec2 gravity) { config_.gravity = gravity; }
  void setPosVar(Vec2 var) { config_.sourcePositionVar = var; }
  // A picture found through the search paths; empty draws square particles of solid colour.
  void setTexture(const std::string& file);
  void setBlendAdditive(bool additive) { config_.blendAdditive = additive; }
  bool isBlendAdditive() const { return config_.blendAdditive; }
  void setPositionType(ParticlePositionType type) { config_.positionType = type; }
  ParticlePositionType getPositionType() const { return config_.positionType; }
  // Drops the living particles when the pool shrinks below them.
  void setTotalParticles(int count);
  int getTotalParticles() const { return config_.maxParticles; }

  void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
  bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
  void setRandomSeed(uint32_t seed);

  // Emitting (particles may outlive it).
  bool isActive() const { return active_; }
  int getParticleCount() const { return particleCount_; }
  // Stops emitting; living particles play out.
  void stopSystem();
  // Kills every particle and starts emitting again from the beginning of the duration.
  void resetSystem();
  // Seconds since the system started (or was reset).
  float getElapsed() const { return elapsed_; }

  // Advances the system by dt seconds; the per-frame schedule calls it.
  void update(float dt);
  void onEnter() override;
  void onExit() override;
  void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

 private:
  struct Particle {
    Vec2 pos;       // offset from the emission origin
    Vec2 startPos;  // the emission origin, in the space the position type names
    Vec2 velocity;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float radialAccel = 0, tangentialAccel = 0;
    float timeToLive = 0;
  };
  void emitParticle();
  float randomMinus1To1();
  Vec2 emissionOrigin() const;
  Vec2 drawPosition(const Particle& p) const;

  ParticleConfig config_;
  Rect textureRect_;                 // the whole picture; empty when there is none to draw
  std::vector<Particle> particles_;  // sized to maxParticles; the first particleCount_ are alive
  int particleCount_ = 0;
  float emitCounter_ = 0;
  float elapsed_ = 0;
  bool active_ = true;
  bool autoRemoveOnFinish_ = false;
  uint32_t randomState_ = 0x2545F491u;
};

}  // namespace engine
