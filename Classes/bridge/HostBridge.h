// Messages from the game to the host application ("startAlarm", "showScreenAd", …), each a name
// and text parameters. The host side is replaceable: the desktop and test builds record every
// message for the headless driver's `host calls`.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

using HostParameters = std::map<std::string, std::string>;

void sendMessageToHost(const std::string& message, const HostParameters& parameters = {});

// Where messages go; by default they are only recorded.
void setHostMessageSink(std::function<void(const std::string&, const HostParameters&)> sink);

// Every message sent since the last take, as {"message": name, "parameters": {…}} JSON text.
std::vector<std::string> takeHostCalls();
