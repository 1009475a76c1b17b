// The bonus formulas of a shot: for the bubbles it popped and for those that fell afterwards.
#pragma once

// 2 * (10n * ln n), truncated toward zero: 1 -> 0, 2 -> 27, 3 -> 65, 10 -> 460. 0 for n <= 0.
int getPopBonus(int n);

// (10n * ln n) * 4, truncated toward zero: 1 -> 0, 2 -> 55, 3 -> 131, 10 -> 921. 0 for n <= 0.
int getDropBonus(int n);
