// What both maps show around their content: the coin count and the lives row with the time to the
// next life, refreshed by the maps' one-second clock and whenever coins or lives change.
#pragma once
#include <cstdint>
#include <string>

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace mapstatus {

// "m:ss" to the next life, `elapsed` (0 or more) seconds after the life shortage time.
std::string timeToNextLife(int64_t elapsed);
// The coin count in decimal.
void showCoins(engine::Label* coins);
// The time to the next life (or the lives-full text) in `leftTime`, and the hearts tagged 0 to 4 of
// `hearts` full or empty. Either node may be missing.
void showLives(engine::Node* hearts, engine::Label* leftTime);
// One tick of the lives clock: a life gained once a whole interval has run, then showLives.
void tickLives(engine::Node* hearts, engine::Label* leftTime);

}  // namespace mapstatus
