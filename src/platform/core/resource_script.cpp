// The resource script reader: dialogs, accelerator tables and icons from the
// text of a script (see resources.h for the language).
#include "platform/core/resource_script.h"

#include "platform/core/controls.h"

#include <cctype>
#include <map>
#include <optional>
#include <strings.h>
#include <utility>

namespace layer {
namespace {

// Built once on first use; NoCase makes lookups ignore case, so "ws_child" and "WS_CHILD" give the
// same value. Value searches this table before the program's own names.
const std::map<std::string, DWORD, NoCase>& Symbols() {
    static const std::map<std::string, DWORD, NoCase> symbols = {
        {"WS_OVERLAPPED", WS_OVERLAPPED},
        {"WS_POPUP", WS_POPUP},
        {"WS_CHILD", WS_CHILD},
        {"WS_MINIMIZE", WS_MINIMIZE},
        {"WS_VISIBLE", WS_VISIBLE},
        {"WS_DISABLED", WS_DISABLED},
        {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
        {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
        {"WS_MAXIMIZE", WS_MAXIMIZE},
        {"WS_CAPTION", WS_CAPTION},
        {"WS_BORDER", WS_BORDER},
        {"WS_DLGFRAME", WS_DLGFRAME},
        {"WS_VSCROLL", WS_VSCROLL},
        {"WS_HSCROLL", WS_HSCROLL},
        {"WS_SYSMENU", WS_SYSMENU},
        {"WS_THICKFRAME", WS_THICKFRAME},
        {"WS_GROUP", WS_GROUP},
        {"WS_TABSTOP", WS_TABSTOP},
        {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
        {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
        {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW},
        {"WS_POPUPWINDOW", WS_POPUPWINDOW},
        {"DS_ABSALIGN", DS_ABSALIGN},
        {"DS_SYSMODAL", DS_SYSMODAL},
        {"DS_LOCALEDIT", DS_LOCALEDIT},
        {"DS_SETFONT", DS_SETFONT},
        {"DS_MODALFRAME", DS_MODALFRAME},
        {"DS_NOIDLEMSG", DS_NOIDLEMSG},
        {"DS_CENTER", DS_CENTER},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON},
        {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {"BS_CHECKBOX", BS_CHECKBOX},
        {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
        {"BS_RADIOBUTTON", BS_RADIOBUTTON},
        {"BS_3STATE", BS_3STATE},
        {"BS_AUTO3STATE", BS_AUTO3STATE},
        {"BS_GROUPBOX", BS_GROUPBOX},
        {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
        {"BS_LEFTTEXT", BS_LEFTTEXT},
        {"ES_LEFT", ES_LEFT},
        {"ES_CENTER", ES_CENTER},
        {"ES_RIGHT", ES_RIGHT},
        {"ES_MULTILINE", ES_MULTILINE},
        {"ES_UPPERCASE", ES_UPPERCASE},
        {"ES_LOWERCASE", ES_LOWERCASE},
        {"ES_PASSWORD", ES_PASSWORD},
        {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
        {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
        {"ES_READONLY", ES_READONLY},
        {"SS_LEFT", SS_LEFT},
        {"SS_CENTER", SS_CENTER},
        {"SS_RIGHT", SS_RIGHT},
        {"SS_ICON", SS_ICON},
        {"SS_BLACKRECT", SS_BLACKRECT},
        {"SS_GRAYRECT", SS_GRAYRECT},
        {"SS_WHITERECT", SS_WHITERECT},
        {"SS_BLACKFRAME", SS_BLACKFRAME},
        {"SS_GRAYFRAME", SS_GRAYFRAME},
        {"SS_WHITEFRAME", SS_WHITEFRAME},
        {"SS_SIMPLE", SS_SIMPLE},
        {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
        {"SS_NOPREFIX", SS_NOPREFIX},
        {"LBS_NOTIFY", LBS_NOTIFY},
        {"LBS_SORT", LBS_SORT},
        {"LBS_NOREDRAW", LBS_NOREDRAW},
        {"LBS_MULTIPLESEL", LBS_MULTIPLESEL},
        {"LBS_USETABSTOPS", LBS_USETABSTOPS},
        {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
        {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL},
        {"LBS_STANDARD", LBS_STANDARD},
        {"CBS_SIMPLE", CBS_SIMPLE},
        {"CBS_DROPDOWN", CBS_DROPDOWN},
        {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
        {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL},
        {"CBS_SORT", CBS_SORT},
        {"CBS_HASSTRINGS", CBS_HASSTRINGS},
        {"IDOK", IDOK},
        {"IDCANCEL", IDCANCEL},
        {"IDABORT", IDABORT},
        {"IDRETRY", IDRETRY},
        {"IDIGNORE", IDIGNORE},
        {"IDYES", IDYES},
        {"IDNO", IDNO},
        {"VK_BACK", VK_BACK},
        {"VK_TAB", VK_TAB},
        {"VK_RETURN", VK_RETURN},
        {"VK_ESCAPE", VK_ESCAPE},
        {"VK_SPACE", VK_SPACE},
        {"VK_PRIOR", VK_PRIOR},
        {"VK_NEXT", VK_NEXT},
        {"VK_END", VK_END},
        {"VK_HOME", VK_HOME},
        {"VK_LEFT", VK_LEFT},
        {"VK_UP", VK_UP},
        {"VK_RIGHT", VK_RIGHT},
        {"VK_DOWN", VK_DOWN},
        {"VK_INSERT", VK_INSERT},
        {"VK_DELETE", VK_DELETE},
        {"VK_F1", VK_F1}};
    return symbols;
}

// Filled through DefineScriptSymbol. Because Value searches the built-in table first, a program
// name equal to a built-in one is never found here.
std::map<std::string, DWORD, NoCase>& ProgramSymbols() {
    static std::map<std::string, DWORD, NoCase> symbols;
    return symbols;
}

// Reads the script's tokens: names, numbers, strings and the punctuation "," and "|".
class Tokenizer {
  public:
    // Only a reference to the text is kept, so the string has to outlive the tokenizer;
    // ReadResourceScript's argument lives for the whole read.
    explicit Tokenizer(const std::string& text) : m_text(text) {}

    // End is answered at the end of the text and keeps being answered on every later read.
    enum class Kind { End, Name, Number, String, Comma, Bar, Error };
    struct Token {
        Kind kind = Kind::End;
        std::string text;
        long number = 0;
        // The line the token starts on, counted from 1, which Fail puts into error messages.
        int line = 0;
    };

    // One token of lookahead: repeated peeks read the text once, and Next hands out the peeked
    // token before reading further.
    Token Peek() {
        if (!m_hasPeeked) {
            m_peeked = Read();
            m_hasPeeked = true;
        }
        return m_peeked;
    }

    Token Next() {
        Token token = Peek();
        m_hasPeeked = false;
        return token;
    }

  private:
    // A comment runs from "//" to the line end; the newline itself is left to the space loop so
    // that it is counted. The outer loop repeats, so space after a comment and several comments in
    // a row are all skipped.
    void SkipSpaceAndComments() {
        for (;;) {
            while (m_pos < m_text.size() &&
                   std::isspace(static_cast<unsigned char>(m_text[m_pos]))) {
                if (m_text[m_pos] == '\n')
                    ++m_line;
                ++m_pos;
            }
            if (m_text.compare(m_pos, 2, "//") == 0) {
                while (m_pos < m_text.size() && m_text[m_pos] != '\n')
                    ++m_pos;
                continue;
            }
            return;
        }
    }

    Token Read() {
        SkipSpaceAndComments();
        Token token;
        token.line = m_line;
        if (m_pos >= m_text.size())
            return token;
        char c = m_text[m_pos];
        if (c == ',' || c == '|') {
            ++m_pos;
            token.kind = c == ',' ? Kind::Comma : Kind::Bar;
            return token;
        }
        if (c == '"')
            return ReadString(token);
        // std::stol with base 0 accepts decimal, "0x" hexadecimal, octal with a leading 0, and a
        // leading minus; e.g. "0x10," gives 16 and moves past the four characters, leaving the
        // comma.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            std::size_t end = 0;
            token.number = std::stol(m_text.substr(m_pos), &end, 0);
            if (end == 0)
                token.kind = Kind::Error;
            else
                token.kind = Kind::Number;
            m_pos += std::max<std::size_t>(end, 1);
            return token;
        }
        // Names may start with a letter, '_' or '#' and go on with those, digits and '.', so a
        // word such as "#100" or "a.b" is one Name token.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#') {
            std::size_t start = m_pos;
            while (m_pos < m_text.size() &&
                   (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) ||
                    m_text[m_pos] == '_' || m_text[m_pos] == '#' || m_text[m_pos] == '.'))
                ++m_pos;
            token.kind = Kind::Name;
            token.text = m_text.substr(start, m_pos - start);
            return token;
        }
        // No caller accepts an Error token, so the reader fails at the first stray character.
        token.kind = Kind::Error;
        token.text = std::string(1, c);
        ++m_pos;
        return token;
    }

    // Strings: "" stands for a quote; \t, \n and \\ for tab, line end and backslash.
    Token ReadString(Token token) {
        ++m_pos;
        token.kind = Kind::String;
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos++];
            // A doubled quote inside a string stands for one quote: "say ""hi""" reads as say
            // "hi".
            if (c == '"') {
                if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                    token.text += '"';
                    ++m_pos;
                    continue;
                }
                return token;
            }
            if (c == '\\' && m_pos < m_text.size()) {
                char e = m_text[m_pos++];
                // Any other escaped character stands for itself, so \" gives a quote and \q gives
                // q.
                token.text += e == 't' ? '\t' : e == 'n' ? '\n' : e;
                continue;
            }
            // A string has to close on the line it opens on.
            if (c == '\n') {
                token.kind = Kind::Error;
                token.text = "unterminated string";
                return token;
            }
            token.text += c;
        }
        token.kind = Kind::Error;
        token.text = "unterminated string";
        return token;
    }

    const std::string& m_text;
    std::size_t m_pos = 0;
    int m_line = 1;
    Token m_peeked;
    bool m_hasPeeked = false;
};

using Kind = Tokenizer::Kind;

class ScriptReader {
  public:
    explicit ScriptReader(const std::string& text) : m_tokens(text) {}

    // Fail throws its message as a std::string and it is caught here. Resources read completely
    // before the error stay in into, because each one is stored only after it has been read to its
    // end.
    bool Read(ResourceSet& into, std::string* error) {
        try {
            while (m_tokens.Peek().kind != Kind::End)
                ReadResource(into);
            return true;
        } catch (const std::string& message) {
            if (error != nullptr)
                *error = message;
            return false;
        }
    }

  private:
    [[noreturn]] void Fail(const std::string& what, const Tokenizer::Token& at) {
        throw "line " + std::to_string(at.line) + ": " + what;
    }

    Tokenizer::Token Expect(Kind kind, const char* what) {
        Tokenizer::Token token = m_tokens.Next();
        if (token.kind != kind)
            Fail(std::string("expected ") + what, token);
        return token;
    }

    bool IsName(const Tokenizer::Token& token, const char* name) {
        return token.kind == Kind::Name && strcasecmp(token.text.c_str(), name) == 0;
    }

    // A comma that must come; anything else fails.
    void Comma() { Expect(Kind::Comma, "\",\""); }

    // An optional comma, consumed only when present; the callers use it to find the optional
    // trailing parts of a statement.
    bool TakeComma() {
        if (m_tokens.Peek().kind != Kind::Comma)
            return false;
        m_tokens.Next();
        return true;
    }

    // A value is a number literal or a known name, the built-in names searched before the
    // program's; a string, a punctuation token or an unknown name fails.
    long Value() {
        Tokenizer::Token token = m_tokens.Next();
        if (token.kind == Kind::Number)
            return token.number;
        if (token.kind == Kind::Name) {
            for (const auto* symbols : {&Symbols(), &std::as_const(ProgramSymbols())}) {
                auto it = symbols->find(token.text);
                if (it != symbols->end())
                    return static_cast<long>(it->second);
            }
        }
        Fail("expected a number or a known name", token);
    }

    // A style: terms joined with "|"; "NOT name" removes from the implied style.
    DWORD Style(DWORD implied) {
        DWORD style = implied;
        // Terms apply from left to right to the implied style: "NOT" clears the term's bits, any
        // other term sets them. E.g. implied WS_CHILD | WS_VISIBLE with "NOT WS_VISIBLE |
        // WS_BORDER" gives WS_CHILD | WS_BORDER. The loop condition consumes each "|" before the
        // next term.
        do {
            if (IsName(m_tokens.Peek(), "NOT")) {
                m_tokens.Next();
                style &= ~static_cast<DWORD>(Value());
            } else {
                style |= static_cast<DWORD>(Value());
            }
        } while (m_tokens.Peek().kind == Kind::Bar && (m_tokens.Next(), true));
        return style;
    }

    // A resource reads as NAME, an optional number, then its type. Only a dialog keeps the number;
    // for the other types it is read and dropped.
    void ReadResource(ResourceSet& into) {
        Tokenizer::Token name = Expect(Kind::Name, "a resource name");
        int number = 0;
        if (m_tokens.Peek().kind == Kind::Number)
            number = static_cast<int>(m_tokens.Next().number);
        Tokenizer::Token type = Expect(Kind::Name, "DIALOG, ACCELERATORS or ICON");
        // A resource whose name was used before replaces the earlier one of its kind.
        if (IsName(type, "DIALOG"))
            ReadDialog(into, name.text, number);
        else if (IsName(type, "ACCELERATORS"))
            ReadAccelerators(into, name.text);
        else if (IsName(type, "ICON"))
            into.iconFiles[name.text] = Expect(Kind::String, "an icon file name").text;
        else
            Fail("unknown resource type " + type.text, type);
    }

    void ReadDialog(ResourceSet& into, const std::string& name, int number) {
        DialogTemplate dialog;
        dialog.name = name;
        dialog.number = number;
        // The style kept when no STYLE statement comes. STYLE replaces the whole style, so a STYLE
        // after CAPTION or FONT drops the WS_CAPTION or DS_SETFONT bit they added unless it names
        // that bit itself.
        dialog.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        // Position and size are four values separated by commas, with no comma between the last of
        // them and the option statements.
        dialog.x = static_cast<int>(Value());
        Comma();
        dialog.y = static_cast<int>(Value());
        Comma();
        dialog.cx = static_cast<int>(Value());
        Comma();
        dialog.cy = static_cast<int>(Value());
        for (;;) {
            Tokenizer::Token token = m_tokens.Next();
            if (IsName(token, "STYLE")) {
                dialog.style = Style(0);
            } else if (IsName(token, "CAPTION")) {
                dialog.caption = Expect(Kind::String, "a caption").text;
                dialog.style |= WS_CAPTION;
            } else if (IsName(token, "FONT")) {
                dialog.pointSize = static_cast<int>(Value());
                Comma();
                dialog.fontName = Expect(Kind::String, "a font name").text;
                dialog.style |= DS_SETFONT;
            } else if (IsName(token, "CLASS")) {
                dialog.className = Expect(Kind::String, "a class name").text;
            } else if (IsName(token, "BEGIN")) {
                break;
            } else {
                Fail("expected STYLE, CAPTION, FONT, CLASS or BEGIN", token);
            }
        }
        // Items are read up to END; a script that ends before END fails, naming the line where it
        // ends.
        while (!IsName(m_tokens.Peek(), "END")) {
            if (m_tokens.Peek().kind == Kind::End)
                Fail("missing END", m_tokens.Peek());
            dialog.items.push_back(ReadItem());
        }
        // Consumes the END.
        m_tokens.Next();
        into.dialogs[name] = std::move(dialog);
    }

    // With sizeOptional, no comma after y means no size is given, and cx and cy keep the values
    // DialogItemTemplate starts them with; e.g. ICON "app", 1, 10, 20 sets only the position.
    void ReadPlace(DialogItemTemplate& item, bool sizeOptional) {
        item.x = static_cast<int>(Value());
        Comma();
        item.y = static_cast<int>(Value());
        if (sizeOptional && m_tokens.Peek().kind != Kind::Comma)
            return;
        Comma();
        item.cx = static_cast<int>(Value());
        Comma();
        item.cy = static_cast<int>(Value());
    }

    DialogItemTemplate ReadItem() {
        // Every control has these bits in addition to its own statement's style.
        constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
        struct Form {
            const char* keyword;
            const char* className;
            DWORD style;
            bool hasText;
        };
        // Each statement's class, default style and whether a text string comes before the id;
        // EDITTEXT, LISTBOX and COMBOBOX have none, so they read as e.g. EDITTEXT 100, 5, 5, 80,
        // 12.
        static const Form forms[] = {
            {"LTEXT", "static", SS_LEFT | WS_GROUP, true},
            {"RTEXT", "static", SS_RIGHT | WS_GROUP, true},
            {"CTEXT", "static", SS_CENTER | WS_GROUP, true},
            {"EDITTEXT", "edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
            {"PUSHBUTTON", "button", BS_PUSHBUTTON | WS_TABSTOP, true},
            {"DEFPUSHBUTTON", "button", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
            {"CHECKBOX", "button", BS_CHECKBOX | WS_TABSTOP, true},
            {"AUTOCHECKBOX", "button", BS_AUTOCHECKBOX | WS_TABSTOP, true},
            {"RADIOBUTTON", "button", BS_RADIOBUTTON, true},
            {"AUTORADIOBUTTON", "button", BS_AUTORADIOBUTTON, true},
            {"GROUPBOX", "button", BS_GROUPBOX, true},
            {"LISTBOX", "listbox", LBS_NOTIFY | WS_BORDER, false},
            {"COMBOBOX", "combobox", WS_TABSTOP, false},
        };
        Tokenizer::Token keyword = Expect(Kind::Name, "a control statement");
        DialogItemTemplate item;
        // CONTROL has its own order: text, id, class, style, then all four place values. Its style
        // starts from the child bits alone rather than from a statement's default.
        if (IsName(keyword, "CONTROL")) {
            item.text = Expect(Kind::String, "the control's text").text;
            Comma();
            item.id = static_cast<int>(Value());
            Comma();
            item.className = Expect(Kind::String, "a class name").text;
            Comma();
            item.style = Style(kChild);
            Comma();
            ReadPlace(item, false);
            return item;
        }
        if (IsName(keyword, "ICON")) {
            item.text = Expect(Kind::String, "an icon name").text;
            Comma();
            item.id = static_cast<int>(Value());
            Comma();
            item.className = "static";
            ReadPlace(item, true);
            // The style is set after the place, so an optional trailing style adds to (or, with
            // NOT, takes from) SS_ICON and the child bits.
            item.style = kChild | SS_ICON;
            if (TakeComma())
                item.style = Style(item.style);
            return item;
        }
        for (const Form& form : forms) {
            if (!IsName(keyword, form.keyword))
                continue;
            if (form.hasText) {
                item.text = Expect(Kind::String, "the control's text").text;
                Comma();
            }
            item.id = static_cast<int>(Value());
            Comma();
            item.className = form.className;
            ReadPlace(item, false);
            item.style = kChild | form.style;
            // A trailing style combines with the default; e.g. EDITTEXT 100, 5, 5, 80, 12,
            // ES_AUTOHSCROLL gives the child bits | ES_LEFT | WS_BORDER | WS_TABSTOP |
            // ES_AUTOHSCROLL.
            if (TakeComma())
                item.style = Style(item.style);
            return item;
        }
        Fail("unknown control statement " + keyword.text, keyword);
    }

    // A table reads as BEGIN, entries of the form key, command and any flags, then END.
    void ReadAccelerators(ResourceSet& into, const std::string& name) {
        AcceleratorTable table;
        // The line reported is that of the token after the one that was not BEGIN.
        if (!IsName(m_tokens.Next(), "BEGIN"))
            Fail("expected BEGIN", m_tokens.Peek());
        // A script that ends before END fails inside Value, since the End token is neither a
        // number nor a name.
        while (!IsName(m_tokens.Peek(), "END")) {
            Accelerator entry;
            Tokenizer::Token key = m_tokens.Peek();
            // A quoted key is one character, taken as its byte value; any other key is a number or
            // a name such as VK_F1.
            if (key.kind == Kind::String) {
                m_tokens.Next();
                if (key.text.size() != 1)
                    Fail("an accelerator key is one character", key);
                entry.key = static_cast<BYTE>(key.text[0]);
            } else {
                entry.key = static_cast<WORD>(Value());
            }
            Comma();
            entry.command = static_cast<WORD>(Value());
            // Flags come in any order and any number; a repeated flag changes nothing. ASCII is
            // accepted and sets no bit, so a key without VIRTKEY stays a character key.
            while (TakeComma()) {
                Tokenizer::Token flag = Expect(Kind::Name, "VIRTKEY, ASCII, SHIFT, CONTROL or ALT");
                if (IsName(flag, "VIRTKEY"))
                    entry.flags |= FVIRTKEY;
                else if (IsName(flag, "SHIFT"))
                    entry.flags |= FSHIFT;
                else if (IsName(flag, "CONTROL"))
                    entry.flags |= FCONTROL;
                else if (IsName(flag, "ALT"))
                    entry.flags |= FALT;
                else if (IsName(flag, "NOINVERT"))
                    entry.flags |= FNOINVERT;
                else if (!IsName(flag, "ASCII"))
                    Fail("unknown accelerator flag " + flag.text, flag);
            }
            table.entries.push_back(entry);
        }
        m_tokens.Next();
        // A table with a name used before replaces the earlier one.
        into.accelerators[name] = std::move(table);
    }

    Tokenizer m_tokens;
};

} // namespace

// A later definition of the same name overwrites the earlier one. Names are looked up while a
// script is read, so a definition counts only for scripts read after it.
void DefineScriptSymbol(const std::string& name, DWORD value) {
    ProgramSymbols()[name] = value;
}

// Each call reads with a new reader. On failure it answers false and, when error is not null, puts
// the "line N: ..." message there; resources read before the failure stay in into.
bool ReadResourceScript(const std::string& text, ResourceSet& into, std::string* error) {
    return ScriptReader(text).Read(into, error);
}

} // namespace layer
