/*
 * Splits the command line into a sorted set of words, so repeated words collapse into one and
 * their order is lost.
 */
#include "Vantor/Application.h"

namespace Vantor
{
    void Application::ParseCommandLine(const std::string& commandLine)
    {
        // Words are separated by white space; quotes have no special meaning.
        std::set<std::string> words;
        std::string word;
        for (const char c : commandLine)
        {
            // These are the six characters that std::isspace accepts in the C locale.
            const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
            if (!blank)
            {
                word.push_back(c);
                continue;
            }
            // A run of several blanks yields no empty words.
            if (!word.empty())
                words.insert(std::move(word));
            word.clear();
        }
        // Keeps the last word, which has no blank after it.
        if (!word.empty())
            words.insert(std::move(word));
        CommandLineWords = std::move(words);
    }
}
