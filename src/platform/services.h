#pragma once

// Everything a screen may reach, handed to it at construction (no globals).

namespace platform {

class Runtime;
class Stage;
class ScreenManager;
struct Http;
struct Alerts;
struct Reachability;
struct Device;
struct Dirs;
struct Keys;
struct App;
struct Log;
struct TextMetrics;

struct Services {
    Runtime& runtime;
    Stage& stage;
    ScreenManager& screens;
    Http& http;
    Alerts& alerts;
    Reachability& reachability;
    Device& device;
    Dirs& dirs;
    Keys& keys;
    App& app;
    Log& log;
    const TextMetrics& metrics;
};

}  // namespace platform
