// Store prices, asked of the host's activity through the JNI utility. Stateless; main thread.
#pragma once
#include <string>

class IapHelper {
 public:
  // The localized price of the store item `index` (0 to 3) as UTF-8; empty when the host lacks
  // the method or knows no price.
  static std::string getIapLocalizedPrice(int index);
};
