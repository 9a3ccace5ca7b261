// The argument scanners every utility uses to take its command line apart:
//   ArgScanner          tokens, options, arguments, redirection names, validation;
//   FileArgScanner      adds NextFileName, which expands wildcard arguments;
//   LeadArgScanner      options may also begin with lead characters ("+");
//   LeadFileArgScanner  the same for the file-name scanner.
//
// Tokens are separated by spaces (a TAB is an ordinary character). A token that
// begins with a single or double quote runs to the next quote of the same kind
// or to the end of the text, spaces included; the quotes are dropped unless
// keep-quotes is on. A quote inside an unquoted token is an ordinary character.
//
// Option letters: every character of the option letters is a valid option letter (any
// character, "-" and "+" included); a letter followed by a space in the option letters
// takes an argument ("cd fs": c, f, s take none, d takes one).
//
// Every returned string lives in the scanner and is overwritten by the next
// read; null stands for none. All reads share one cursor: InputName,
// OutputName and Restart move it, and NextOption and NextArgument each start
// from the beginning on their first call, so the loops are not interleaved.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class PathLister;

class ArgScanner {
  public:
    // A test that takes the place of IsOption; it may ask the scanner whether
    // the token was quoted.
    using OptionTest = std::function<bool(const ArgScanner& scanner, std::string_view token)>;

    // The range of the text that a failed Validate points at.
    struct ErrorRange {
        std::size_t start = 0;
        std::size_t end = 0;
    };

    explicit ArgScanner(std::string_view text, std::string_view optionLetters = {});
    virtual ~ArgScanner();
    ArgScanner(const ArgScanner&) = delete;
    ArgScanner& operator=(const ArgScanner&) = delete;

    // Cursor to the start; returns the command word (the first space-separated
    // token, quotes not honoured).
    const char* Restart();
    // Skips leading delimiter characters, then collects characters up to the next
    // delimiter (consumed) or the end. A quote character among the delimiters is
    // kept in the token when keep-quotes is on.
    const char* ReadToken(std::string_view delimiters);
    // The next token with quotes honoured.
    const char* NextRawToken();
    // The last token will be read again.
    void UnreadToken();
    // The next plain argument: not an option, not an option's argument, not a
    // redirection operator or the name after it. The command word is never one.
    const char* NextArgument();
    // The next option letter as a one-character string, or for a letter that
    // takes an argument the letter, a space and the argument ("-n5" and "-n 5"
    // both give "n 5"). Letters missing from the option letters are dropped; a lone "-"
    // ends the options.
    const char* NextOption();
    // The name after the first unquoted token that begins with "<" (">").
    const char* InputName();
    const char* OutputName();

    // Checks the whole text and records the first error (codes 1-6).
    bool Validate();
    // The message and range of the error Validate recorded; false when none.
    bool GetError(std::string& message, ErrorRange& range) const;
    int ErrorCode() const { return m_errorCode; }

    virtual bool IsOption(std::string_view token) const;
    bool IsOperator(std::string_view token) const;
    bool IsOptionLetter(char c) const;
    bool TakesArgument(char c) const;
    // The last raw token began with a quote character.
    bool IsQuoted() const { return m_quoted; }

    void SetKeepQuotes(bool on) { m_keepQuotes = on; }
    // With option checking off, every character is an option letter and none
    // takes an argument.
    void SetCheckOptions(bool on) { m_checkOptions = on; }
    // Puts a test in the place of IsOption; an empty test restores IsOption.
    void SetOptionTest(OptionTest test) { m_optionTest = std::move(test); }

  protected:
    ArgScanner(std::string_view text, std::string_view optionLetters, std::string_view leads);

    bool IsLeadCharacter(char c) const;
    // IsOption, or the test put in its place.
    bool PassesOptionTest(std::string_view token) const;

  private:
    // How an option token starts the letters it holds.
    enum class ClusterStart { Letters, Result, End };
    ClusterStart StartCluster(const std::string& token);
    // Reads a quoted token from its opening quote.
    const char* ReadQuoted(char quote);
    bool Fail(int code, std::size_t start);
    bool IsRunTemporaryFile(const std::string& token) const;

    std::string m_text;
    std::size_t m_cursor = 0;
    std::size_t m_mark = 0;
    std::size_t m_tokenStart = 0; // where the last token's first character stands
    std::string m_token;
    std::string m_optionLetters;
    std::string m_leads;
    bool m_checkOptions = true;
    bool m_keepQuotes = false;
    bool m_quoted = false;
    bool m_firstArgument = true;
    bool m_firstOption = true;
    bool m_optionCameLast = false;
    bool m_operatorCameLast = false;
    bool m_inCluster = false;
    std::string m_cluster;
    std::size_t m_clusterIndex = 0;
    std::string m_optionResult;
    int m_errorCode = 0;
    ErrorRange m_errorRange;
    OptionTest m_optionTest;
};

class FileArgScanner : public ArgScanner {
  public:
    // The mask holds the DOS attribute bits a matched entry may carry: 0x21 for
    // plain files, 0x31 for plain files and directories.
    FileArgScanner(std::string_view text, std::string_view optionLetters, unsigned attributeMask);
    ~FileArgScanner() override;

    // The next plain argument, with a wildcard argument ("?", "*" or "[", not
    // quoted) expanded to the matching names in directory order, one per call,
    // each carrying the argument's directory part as typed. A wildcard that
    // matches nothing gives its own text, once, with NamesNothing() true: the
    // caller reports it where it stands, so that it never shifts the names
    // after it into other roles (the last name as a target).
    const char* NextFileName();
    // The name NextFileName gave last is a wildcard that matched nothing.
    bool NamesNothing() const { return m_namesNothing; }

  protected:
    FileArgScanner(std::string_view text, std::string_view optionLetters, std::string_view leads,
                   unsigned attributeMask);

  private:
    unsigned m_attributeMask;
    std::string m_patternDirectory;
    std::string m_fileResult;
    std::unique_ptr<PathLister> m_lister; // set while an expansion is under way
    bool m_expanded = false;              // the expansion under way gave a name
    bool m_namesNothing = false;
};

class LeadArgScanner : public ArgScanner {
  public:
    LeadArgScanner(std::string_view text, std::string_view optionLetters, std::string_view leads);

    // A token that begins with "-" or a lead character, and is not quoted.
    bool IsOption(std::string_view token) const override;
};

class LeadFileArgScanner : public FileArgScanner {
  public:
    LeadFileArgScanner(std::string_view text, std::string_view optionLetters,
                       std::string_view leads, unsigned attributeMask);

    bool IsOption(std::string_view token) const override;
};
