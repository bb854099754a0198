#include "app/AppDelegate.h"

namespace orbel {

AppDelegate::AppDelegate(Platform platform) : platform_(platform) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() { launched_ = true; }

void AppDelegate::applicationShouldHandleReopen() {}

void AppDelegate::applicationDidBecomeActive() {}

}  // namespace orbel
