/*
 * Turns qor-render's command line into a RenderOptions record, and supplies the usage text.
 * parseRenderArgs reads the arguments once, left to right. Each option either sets a field or
 * takes the next argument as its value through the value lambda. The first problem stops the walk,
 * leaving a message in ParsedArgs::error and the options filled so far. After the walk, --help and
 * --list-params return at once; otherwise the cross-option checks run, conflicts first and then
 * what a run needs, which depends on whether a snapshot was asked for.
 */
#include "render/RenderOptions.h"

namespace qor
{
namespace
{
// Relative paths are resolved against the working directory when the arguments are parsed, so
// later changes of directory do not move them; getChildFile keeps an absolute path as given.
juce::File fileArg (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Only digits, '.', signs and exponent letters pass, so a unit suffix or a word is refused before
// getDoubleValue could read a prefix of it: ' 48000 ' gives 48000 and true, '48k' gives false. Any
// result that is not finite is also refused.
bool parseNumber (const juce::String& text, double& out)
{
    const auto t = text.trim();
    if (t.isEmpty() || ! t.containsOnly ("0123456789.-+eE"))
        return false;
    out = t.getDoubleValue();
    return std::isfinite (out);
}
} // namespace

// The same text goes to stdout for --help and to stderr after a parse error; run returns exit code
// 2 for the latter, as the text states.
juce::String renderUsage()
{
    return "usage: qor-render IN -o OUT.wav [options]\n"
           "       qor-render --list-params\n"
           "Plays IN (mono or stereo) through QO-R on a host timeline from 0 to its end (or\n"
           "until the clip has played out) and writes OUT. The output type follows its\n"
           "extension: .wav (32-bit float), .aif/.aiff or .flac (24-bit).\n"
           "Exit codes: 0 done, 1 could not do it (files, audio), 2 bad arguments.\n"
           "options:\n"
           "  --bits 16|24|32f   output sample format (16 and 24 are dithered; 32f is WAV only)\n"
           "  --quiet, -q        no progress or report lines on stderr, only errors\n"
           "  --block N          host block size in samples (default 512)\n"
           "  --tempo BPM        host tempo (default 120)\n"
           "  --rate HZ          host sample rate (default: the input file's)\n"
           "  --sidechain FILE   audio for the sidechain bus\n"
           "  --set ID=VALUE     set a parameter by id; choices by index or text (repeatable)\n"
           "  --learn START:END  arm REC, play START..END (seconds) and stop, adopt the clip,\n"
           "                     then play the whole input with the clip pinned\n"
           "  --clip FILE        load FILE as the clip, as a dropped file\n"
           "  --transport play   instead of the timeline pass, audition the clip on the\n"
           "                     plug-in's own transport with the host stopped\n"
           "  --export OUT.wav   also write the export render of the clip with the settings\n"
           "  --moves FILE       apply a moves file (.qormo) before playing or exporting\n"
           "  --vst3 PATH        run the built VST3 instead of the in-process engine\n"
           "  --snapshot OUT.png paint the editor, in the state the other options make, into\n"
           "                     a PNG (no display needed); IN and -o are then optional\n"
           "  --scale S          the snapshot's zoom, 0.75 to 1.5 (default 1)\n"
           "  --skin NAME        the snapshot's skin: gunmetal or brightfen\n"
           "  --panel open|closed  the snapshot's motion panel\n"
           "  --playhead F       the snapshot shows the playhead at F (0 to 1) of the clip\n"
           "  --trim START:END   trim the clip to START..END seconds (before playing or exporting)\n"
           "  --list-params      print the parameters: index, id, name, range or choices, default\n";
}

// Stops at the first bad argument with the options read so far, so callers must test ok() before
// using options.
ParsedArgs parseRenderArgs (const juce::StringArray& args)
{
    ParsedArgs r;
    auto& o = r.options;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // Takes the next argument into out and advances i past it, so the loop's ++i skips the
        // value. When no argument is left it records '<option> needs a value' and returns false,
        // and each caller then returns r as it stands.
        auto value = [&] (juce::String& out) -> bool
        {
            if (i + 1 >= args.size())
            {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };

        juce::String v;
        double number = 0.0;
        // Options are matched before the positional branches at the end, so any unlisted argument
        // starting with '-', including a lone '-' meant as the input, ends as 'unknown option'.
        if (a == "-h" || a == "--help")
            o.help = true;
        else if (a == "--list-params")
            o.listParams = true;
        else if (a == "-o" || a == "--output" || a == "--export")
        {
            if (! value (v)) return r;
            // A lone '-' is refused here for -o and --export alike; otherwise fileArg would make
            // it a file named '-' in the working directory.
            if (v == "-")
            {
                r.error = a + " - : writing to standard output is not supported; give a file name";
                return r;
            }
            (a == "--export" ? o.exportTo : o.output) = fileArg (v);
        }
        else if (a == "--quiet" || a == "-q")
            o.quiet = true;
        else if (a == "--bits")
        {
            if (! value (v)) return r;
            if (v != "16" && v != "24" && v != "32f")
            {
                r.error = "--bits takes 16, 24 or 32f, not '" + v + "'";
                return r;
            }
            // '32f' is stored as 32 and '16' or '24' go through getIntValue, so bits is 16, 24 or
            // 32 when given and stays 0 when --bits is absent.
            o.bits = v == "32f" ? 32 : v.getIntValue();
        }
        else if (a == "--block")
        {
            if (! value (v)) return r;
            // The floor test refuses fractions: '512' passes, '512.5' and '0' fail. The upper
            // bound also keeps the later cast to int in range.
            if (! parseNumber (v, number) || number != std::floor (number) || number < 1 || number > 65536)
            {
                r.error = "--block takes a whole number of samples from 1 to 65536, not '" + v + "'";
                return r;
            }
            o.blockSize = (int) number;
        }
        else if (a == "--tempo")
        {
            if (! value (v)) return r;
            // Tempo and rate are only range-checked here; fractional values such as '127.5' pass.
            if (! parseNumber (v, number) || number < 20.0 || number > 999.0)
            {
                r.error = "--tempo takes beats per minute from 20 to 999, not '" + v + "'";
                return r;
            }
            o.tempo = number;
        }
        else if (a == "--rate")
        {
            if (! value (v)) return r;
            if (! parseNumber (v, number) || number < 8000.0 || number > 384000.0)
            {
                r.error = "--rate takes a sample rate from 8000 to 384000 Hz, not '" + v + "'";
                return r;
            }
            o.sampleRate = number;
        }
        else if (a == "--sidechain")
        {
            if (! value (v)) return r;
            o.sidechain = fileArg (v);
        }
        else if (a == "--learn")
        {
            if (! value (v)) return r;
            // colon <= 0 rules out both a missing colon (-1) and an empty START (':2'). Everything
            // after the first colon is END, so '1:2:3' fails because '2:3' is not a number. For
            // example, '1.5:4' gives start 1.5 and end 4, measured on the timeline.
            const int colon = v.indexOfChar (':');
            double start = 0.0, end = 0.0;
            if (colon <= 0 || ! parseNumber (v.substring (0, colon), start) || ! parseNumber (v.substring (colon + 1), end)
                || start < 0.0 || end <= start)
            {
                r.error = "--learn takes START:END in seconds with END after START, not '" + v + "'";
                return r;
            }
            o.learn = true;
            o.learnStart = start;
            o.learnEnd = end;
        }
        else if (a == "--transport")
        {
            if (! value (v)) return r;
            // 'play' is the only value accepted; it sets audition, which the checks after the loop
            // tie to a clip.
            if (v != "play")
            {
                r.error = "--transport takes 'play', not '" + v + "'";
                return r;
            }
            o.audition = true;
        }
        else if (a == "--moves")
        {
            if (! value (v)) return r;
            o.moves = fileArg (v);
        }
        else if (a == "--clip")
        {
            if (! value (v)) return r;
            o.clip = fileArg (v);
        }
        else if (a == "--snapshot")
        {
            if (! value (v)) return r;
            // Only the extension is checked, ignoring case, so 'shot.PNG' passes; whether the file
            // can be written is found out when painting.
            if (! v.endsWithIgnoreCase (".png"))
            {
                r.error = "--snapshot writes a PNG: give a name ending in .png, not '" + v + "'";
                return r;
            }
            o.snapshot = fileArg (v);
        }
        else if (a == "--scale")
        {
            if (! value (v)) return r;
            if (! parseNumber (v, number) || number < 0.75 || number > 1.5)
            {
                r.error = "--scale takes a zoom from 0.75 to 1.5, not '" + v + "'";
                return r;
            }
            o.snapshotScale = number;
        }
        else if (a == "--skin")
        {
            if (! value (v)) return r;
            if (v != "gunmetal" && v != "brightfen")
            {
                r.error = "--skin takes gunmetal or brightfen, not '" + v + "'";
                return r;
            }
            // gunmetal maps to 0 and brightfen to 1; without --skin the field keeps -1, which
            // leaves the stored skin.
            o.snapshotSkin = v == "gunmetal" ? 0 : 1;
        }
        else if (a == "--panel")
        {
            if (! value (v)) return r;
            if (v != "open" && v != "closed")
            {
                r.error = "--panel takes open or closed, not '" + v + "'";
                return r;
            }
            // open is 1 and closed 0, the same coding as SnapshotOptions::panel; -1 keeps the
            // stored panel.
            o.snapshotPanel = v == "open" ? 1 : 0;
        }
        else if (a == "--trim")
        {
            if (! value (v)) return r;
            // All colons split here, so '1:2:3' gives three parts and fails the size check. The
            // bounds are only checked against each other; whether they fit the clip is known only
            // when the trim is applied.
            const auto parts = juce::StringArray::fromTokens (v, ":", "");
            double from = 0.0, to = 0.0;
            if (parts.size() != 2 || ! parseNumber (parts[0], from) || ! parseNumber (parts[1], to) || from < 0.0 || to <= from)
            {
                r.error = "--trim takes START:END in seconds into the clip with END after START, not '" + v + "'";
                return r;
            }
            o.trim = true;
            o.trimStart = from;
            o.trimEnd = to;
        }
        else if (a == "--playhead")
        {
            if (! value (v)) return r;
            // 0 is refused because a snapshotPlayhead of 0 means no playhead: '0' fails and '1'
            // passes.
            if (! parseNumber (v, number) || number <= 0.0 || number > 1.0)
            {
                r.error = "--playhead takes a place in the clip above 0 and up to 1, not '" + v + "'";
                return r;
            }
            o.snapshotPlayhead = number;
        }
        else if (a == "--vst3")
        {
            if (! value (v)) return r;
            o.vst3 = fileArg (v);
        }
        else if (a == "--set")
        {
            if (! value (v)) return r;
            const int eq = v.indexOfChar ('=');
            // eq <= 0 refuses a missing '=' and an empty id, and eq at the last character refuses
            // an empty value. Only the first '=' splits, so 'a=b=c' sets id 'a' to 'b=c'. Both
            // halves are trimmed; the id lookup and the value conversion happen later in run.
            if (eq <= 0 || eq == v.length() - 1)
            {
                r.error = "--set takes ID=VALUE, not '" + v + "'";
                return r;
            }
            o.settings.emplace_back (v.substring (0, eq).trim(), v.substring (eq + 1).trim());
        }
        else if (a.startsWith ("-"))
        {
            r.error = "unknown option " + a;
            return r;
        }
        else if (o.input == juce::File())
            o.input = fileArg (a);
        else
        {
            // The first bare argument became the input; any further bare argument is refused.
            r.error = "unexpected argument " + a;
            return r;
        }
    }

    // Help and the parameter list need neither files nor clips, so the cross-option checks are
    // skipped for them, even when other options conflict.
    if (o.help || o.listParams)
        return r;
    // Only the first conflict found, in this order, is reported.
    if (o.learn && o.clip != juce::File())
        r.error = "--learn and --clip both make the clip: give one of them";
    else if (o.audition && ! o.learn && o.clip == juce::File())
        r.error = "--transport play needs a clip: give --learn or --clip";
    else if (o.exportTo != juce::File() && ! o.learn && o.clip == juce::File())
        r.error = "--export needs a clip: give --learn or --clip";
    else if (o.vst3 != juce::File() && (o.moves != juce::File() || o.exportTo != juce::File()))
        r.error = "--moves and --export need the in-process engine: the VST3 interface carries neither";
    else if (o.vst3 != juce::File() && (o.learn || o.clip != juce::File()))
        r.error = "--learn and --clip need the in-process engine: the VST3 interface has no way to learn or load a clip";
    else if (o.snapshot != juce::File() && o.vst3 != juce::File())
        r.error = "--snapshot paints the in-process editor: it does not go with --vst3";
    // From here on a snapshot relaxes the need for IN and -o. Only options that play or export the
    // input still need it: '--snapshot a.png --learn 1:2' without IN fails, while '--snapshot
    // a.png --clip c.wav' is complete.
    if (! r.ok())
        return r;
    const bool snapshot = o.snapshot != juce::File();
    if (snapshot && o.input == juce::File() && (o.learn || o.audition || o.exportTo != juce::File()))
        r.error = "--learn, --transport and --export need an input file";
    else if (snapshot && o.output == juce::File() && o.audition)
        r.error = "--transport play writes its audio to -o OUT.wav";
    else if (snapshot)
        return r;
    else if (o.input == juce::File())
        r.error = "no input file given";
    else if (o.output == juce::File())
        r.error = "no output file given (-o OUT.wav)";
    return r;
}
} // namespace qor
