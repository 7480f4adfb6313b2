#pragma once

#include <cstddef>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

namespace UI::Term
{
    // One line of the terminal: the formatted log line (without its line end)
    // and the part of it that the pattern's colour markers enclose.
    struct Message
    {
        spdlog::level::level_enum Level = spdlog::level::trace;
        std::string Text;
        std::size_t ColourStart = 0;
        std::size_t ColourEnd = 0;
    };

    // The terminal's log sink: formats each message with its own pattern and
    // keeps the newest ones for the terminal to show. The logging worker calls
    // it; the list is guarded by the sink's own mutex, which readers take too.
    class LogSink : public spdlog::sinks::base_sink<std::mutex>
    {
    public:
        // Keeps at most count messages from now on, dropping the oldest.
        void SetMaxMessages(std::size_t count);
        std::size_t GetMaxMessages();

        // A copy of the kept messages, oldest first.
        std::vector<Message> Messages();
        void ClearMessages();

    protected:
        void sink_it_(const spdlog::details::log_msg& msg) override;
        void flush_() override {}

    private:
        void Trim();

        std::deque<Message> m_Messages;
        std::size_t m_MaxMessages = std::numeric_limits<std::size_t>::max();
    };

    // A log terminal: the message list fed by its sink and its display
    // settings. The sink is shared with the logger it is attached to, so it
    // outlives the terminal if the logger still holds it.
    class Terminal
    {
    public:
        Terminal();

        void SetMaxMessages(std::size_t count) { m_Helper->SetMaxMessages(count); }
        // The lowest level the terminal's level selector offers.
        void SetMinLogLevel(spdlog::level::level_enum level) { m_MinLogLevel = level; }
        spdlog::level::level_enum GetMinLogLevel() const { return m_MinLogLevel; }

        const std::shared_ptr<LogSink>& GetTerminalHelper() const { return m_Helper; }

    private:
        std::shared_ptr<LogSink> m_Helper;
        spdlog::level::level_enum m_MinLogLevel = spdlog::level::info;
    };
}
