#pragma once
// What the engine asks of the Ruby bridge, as the engine's assembly installs it.
struct RubyBridgeServices;

RubyBridgeServices RubyBridge();
