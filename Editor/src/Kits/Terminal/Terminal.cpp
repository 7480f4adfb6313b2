/*
 * Implements the log terminal: a spdlog sink that formats records and keeps them in a bounded
 * deque guarded by a spin lock, and a window that filters, colours and shows those messages and
 * runs typed lines. Records from loggers enter through sink_it_, and the terminal's own echo and
 * answer lines enter through AddMessage. Both paths end in Append, which counts every message and
 * drops the oldest beyond the limit. Each frame, Show draws the settings bar, then the messages,
 * then the input line. DrawMessages walks the deque under its lock and compares the added count
 * with last frame's to decide whether to scroll.
 */
#include "Kits/Terminal/Terminal.h"

#include <algorithm>
#include <array>

#include <imgui.h>

#include "Interface/ItemProbe.h"

namespace UI::Term
{
    namespace
    {
        // The previous line, as the history expansion writes it.
        constexpr std::string_view kPreviousLine = "!!";

        // Gives each spdlog level a fixed colour; off and any other value fall back to the style's
        // text colour.
        ImVec4 LevelColour(spdlog::level::level_enum level)
        {
            switch (level)
            {
            case spdlog::level::trace: return {0.6f, 0.6f, 0.6f, 1.0f};
            case spdlog::level::debug: return {0.4f, 0.8f, 0.9f, 1.0f};
            case spdlog::level::info: return {0.4f, 0.9f, 0.4f, 1.0f};
            case spdlog::level::warn: return {1.0f, 0.85f, 0.3f, 1.0f};
            case spdlog::level::err: return {1.0f, 0.35f, 0.35f, 1.0f};
            case spdlog::level::critical: return {1.0f, 0.3f, 0.9f, 1.0f};
            default: return ImGui::GetStyleColorVec4(ImGuiCol_Text);
            }
        }

        // The line with every "!!" replaced by the previous line (none: kept as typed).
        std::string ExpandHistory(const std::string& line, const std::vector<std::string>& history)
        {
            // Without history, "!!" stays in the line as typed.
            if (history.empty())
                return line;
            std::string expanded;
            std::size_t from = 0;
            // Each search resumes after the last "!!" replaced, so text taken from the history is
            // never scanned again. With "ls" as the previous line, "echo !! x" becomes "echo ls x"
            // and "!!!" becomes "ls!".
            for (std::size_t at = line.find(kPreviousLine); at != std::string::npos;
                 at = line.find(kPreviousLine, from))
            {
                expanded.append(line, from, at - from);
                expanded += history.back();
                from = at + kPreviousLine.size();
            }
            expanded.append(line, from);
            return expanded;
        }
    }

    // The list is trimmed at once, so a lower limit applies immediately. A count of 0 empties the
    // list, and every later append is dropped at once while still being counted.
    void LogSink::SetMaxMessages(std::size_t count)
    {
        std::lock_guard<SpinLock> lock(m_Lock);
        m_MaxMessages = count;
        while (m_Messages.size() > m_MaxMessages)
            m_Messages.pop_front();
    }

    std::size_t LogSink::GetMaxMessages()
    {
        std::lock_guard<SpinLock> lock(m_Lock);
        return m_MaxMessages;
    }

    // The copy is made under the lock, so callers can use it while the logger keeps appending.
    std::vector<Message> LogSink::Messages()
    {
        std::lock_guard<SpinLock> lock(m_Lock);
        return {m_Messages.begin(), m_Messages.end()};
    }

    uint64_t LogSink::AddedCount()
    {
        std::lock_guard<SpinLock> lock(m_Lock);
        return m_Added;
    }

    // Only the kept messages are cleared; the added count stays, so a clear alone does not trigger
    // a scroll.
    void LogSink::ClearMessages()
    {
        std::lock_guard<SpinLock> lock(m_Lock);
        m_Messages.clear();
    }

    // Clamps the colour range so drawing never slices past the text: start to at most the size,
    // end to between start and size. A 5-character text with 8..3 becomes 5..5.
    void LogSink::AddMessage(Message message)
    {
        message.ColourStart = std::min(message.ColourStart, message.Text.size());
        message.ColourEnd = std::clamp(message.ColourEnd, message.ColourStart, message.Text.size());
        Append(std::move(message));
    }

    // Both input paths share this, and the lock is taken only here, so AddMessage clamps without
    // holding it.
    void LogSink::Append(Message message)
    {
        std::lock_guard<SpinLock> lock(m_Lock);
        m_Messages.push_back(std::move(message));
        ++m_Added;
        while (m_Messages.size() > m_MaxMessages)
            m_Messages.pop_front();
    }

    // Runs under base_sink's mutex. Records at level off are dropped. The colour range is
    // spdlog's, marked by the pattern's %^ and %$, and it is clamped to the text after the line
    // end is removed.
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
        message.ColourEnd = std::clamp(msg.color_range_end, message.ColourStart, text.size());
        message.Text = std::move(text);
        Append(std::move(message));
    }

    Terminal::Terminal() : Terminal(std::make_shared<LogSink>()) {}

    // A null sink is replaced by a fresh one, so m_Helper is never null; every drawing and Execute
    // call relies on that.
    Terminal::Terminal(std::shared_ptr<LogSink> helper)
        : m_Helper(helper ? std::move(helper) : std::make_shared<LogSink>())
    {
    }

    // Raising the minimum lifts ShownLevel to at least that level; lowering it leaves ShownLevel
    // unchanged.
    void Terminal::SetMinLogLevel(spdlog::level::level_enum level)
    {
        m_MinLogLevel = level;
        ShownLevel = std::max(ShownLevel, level);
    }

    void Terminal::Execute(const std::string& typed)
    {
        // The line is expanded before the blank check, so the history stores it with "!!" already
        // replaced. Only spaces count as blank here.
        const std::string line = ExpandHistory(typed, m_History);
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos)
            return;
        m_History.push_back(line);

        Message echo;
        echo.Level = spdlog::level::info;
        echo.Text = line;
        echo.FromTerminal = true;
        m_Helper->AddMessage(std::move(echo));

        // The command word runs from the first non-space to the next space, so "  foo bar" is
        // answered with "foo: command not found". The echo keeps the leading spaces.
        const std::size_t end = line.find(' ', start);
        Message answer;
        answer.Level = spdlog::level::err;
        answer.Text = line.substr(start, end == std::string::npos ? std::string::npos : end - start)
                      + ": command not found";
        answer.FromTerminal = true;
        m_Helper->AddMessage(std::move(answer));
    }

    void Terminal::Show()
    {
        // FirstUseEver sets the size only once, so a size the user changes is kept.
        ImGui::SetNextWindowSize(ImVec2(640.0f, 360.0f), ImGuiCond_FirstUseEver);
        if (ImGui::Begin(WindowName))
        {
            DrawSettings();
            ImGui::Separator();
            DrawMessages();
            ImGui::Separator();
            DrawInput();
        }
        // End is called even when Begin returns false, as the interface library requires.
        ImGui::End();
    }

    void Terminal::DrawSettings()
    {
        ImGui::Checkbox("Autoscroll", &AutoScroll);
        Probe::Item("Autoscroll");
        ImGui::SameLine();
        ImGui::Checkbox("Autowrap", &AutoWrap);
        Probe::Item("Autowrap");
        ImGui::SameLine();
        if (ImGui::Button("Clear"))
            m_Helper->ClearMessages();
        Probe::Item("Clear");
        ImGui::SameLine();

        // The selector offers the levels from the lowest selectable one up.
        const int lowest = static_cast<int>(m_MinLogLevel);
        // Lifting shown to at least the lowest offered level keeps the selected entry among those
        // listed. With a minimum of info and ShownLevel trace, shown becomes info and is written
        // back below even if the combo never opens.
        int shown = std::max(static_cast<int>(ShownLevel), lowest);
        ImGui::SetNextItemWidth(100.0f);
        const auto shownName = spdlog::level::to_string_view(static_cast<spdlog::level::level_enum>(shown));
        if (ImGui::BeginCombo("##level", shownName.data()))
        {
            // spdlog levels are consecutive from trace to off, so this lists the lowest offered
            // level up to critical and leaves out off.
            for (int level = lowest; level < spdlog::level::off; ++level)
            {
                const auto name = spdlog::level::to_string_view(static_cast<spdlog::level::level_enum>(level));
                if (ImGui::Selectable(name.data(), level == shown))
                    shown = level;
            }
            ImGui::EndCombo();
        }
        Probe::Item("##level");
        ShownLevel = static_cast<spdlog::level::level_enum>(shown);
        ImGui::SameLine();
        ImGui::SetNextItemWidth(-1.0f);
        ImGui::InputTextWithHint("##filter", "filter", m_Filter, sizeof(m_Filter));
        Probe::Item("##filter");
    }

    void Terminal::DrawMessages()
    {
        // The negative child height fills the window except for the room kept for the separator
        // and input line below.
        const float footer = ImGui::GetFrameHeightWithSpacing() + ImGui::GetStyle().ItemSpacing.y;
        ImGui::BeginChild("##messages", ImVec2(0.0f, -footer), false,
                          AutoWrap ? 0 : ImGuiWindowFlags_HorizontalScrollbar);
        if (AutoWrap)
            ImGui::PushTextWrapPos(0.0f);
        const std::string_view filter(m_Filter);
        // The count is read before the walk. A message that arrives during the walk therefore
        // differs from m_ShownCount next frame and still causes a scroll.
        const uint64_t added = m_Helper->AddedCount();
        m_Helper->VisitMessages([&](const Message& message) {
            // The terminal's own lines bypass the level filter; the text filter is a
            // case-sensitive substring match applied to every line.
            if (!message.FromTerminal && message.Level < ShownLevel)
                return;
            if (!filter.empty() && message.Text.find(filter) == std::string::npos)
                return;
            const char* text = message.Text.c_str();
            // Echoed lines (terminal, info) use the normal text colour, and the terminal's error
            // answers are coloured as a whole.
            const ImVec4 colour = message.FromTerminal && message.Level == spdlog::level::info
                                      ? ImGui::GetStyleColorVec4(ImGuiCol_Text)
                                      : LevelColour(message.Level);
            if (message.FromTerminal)
            {
                ImGui::PushStyleColor(ImGuiCol_Text, colour);
                ImGui::TextUnformatted(text, text + message.Text.size());
                ImGui::PopStyleColor();
                return;
            }
            // Before, inside and after the coloured part, on one line.
            ImGui::TextUnformatted(text, text + message.ColourStart);
            ImGui::SameLine(0.0f, 0.0f);
            ImGui::PushStyleColor(ImGuiCol_Text, colour);
            ImGui::TextUnformatted(text + message.ColourStart, text + message.ColourEnd);
            ImGui::PopStyleColor();
            ImGui::SameLine(0.0f, 0.0f);
            ImGui::TextUnformatted(text + message.ColourEnd, text + message.Text.size());
        });
        if (AutoWrap)
            ImGui::PopTextWrapPos();
        // New lines scroll into view while auto-scroll is on.
        if (AutoScroll && added != m_ShownCount)
            ImGui::SetScrollHereY(1.0f);
        m_ShownCount = added;
        ImGui::EndChild();
    }

    void Terminal::DrawInput()
    {
        ImGui::SetNextItemWidth(-1.0f);
        const bool entered =
            ImGui::InputText("##input", m_Input, sizeof(m_Input), ImGuiInputTextFlags_EnterReturnsTrue);
        Probe::Item("##input");
        if (!entered)
            return;
        Execute(m_Input);
        // The buffer is emptied only after Execute, which copies the line into the history first.
        m_Input[0] = '\0';
        // The input keeps the keyboard for the next line.
        ImGui::SetKeyboardFocusHere(-1);
    }
}
