#include "Kits/Terminal/Terminal.h"

#include <algorithm>

namespace UI::Term
{
    void LogSink::SetMaxMessages(std::size_t count)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        m_MaxMessages = count;
        Trim();
    }

    std::size_t LogSink::GetMaxMessages()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return m_MaxMessages;
    }

    std::vector<Message> LogSink::Messages()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return {m_Messages.begin(), m_Messages.end()};
    }

    void LogSink::ClearMessages()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        m_Messages.clear();
    }

    void LogSink::sink_it_(const spdlog::details::log_msg& msg)
    {
        if (msg.level == spdlog::level::off)
            return;
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        std::string text(formatted.data(), formatted.size());
        // The line end belongs to files and streams, not to a list of lines.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        Message message;
        message.Level = msg.level;
        message.ColourStart = std::min(msg.color_range_start, text.size());
        message.ColourEnd = std::min(msg.color_range_end, text.size());
        message.Text = std::move(text);
        m_Messages.push_back(std::move(message));
        Trim();
    }

    void LogSink::Trim()
    {
        while (m_Messages.size() > m_MaxMessages)
            m_Messages.pop_front();
    }

    Terminal::Terminal() : m_Helper(std::make_shared<LogSink>()) {}
}
