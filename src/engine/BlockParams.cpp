/*
 * Binds parameter IDs to their raw atomic values once, then reads them per block.
 * BlockParams::read fills the main play settings and readChainSettings the filter and tape
 * settings. bind must run before either read, since both dereference the stored pointers.
 */
#include "engine/BlockParams.h"

namespace qor
{
void ParamRefs::bind (const juce::AudioProcessorValueTreeState& state)
{
    auto get = [&] (const char* id)
    {
        auto* p = state.getRawParameterValue (id);
        // An ID the state does not know stops debug builds here.
        jassert (p != nullptr);
        return p;
    };
    mode = get ("mode");
    speed = get ("speed");
    pitch = get ("pitch");
    input = get ("input");
    glide = get ("glide");
    motion = get ("motion");
    plane = get ("plane");
    scdrive = get ("scdrive");
    out = get ("out");
    mix = get ("mix");
    learnlen = get ("learnlen");
    source = get ("source");
    eq = get ("eq");
    tape = get ("tape");
    learnq = get ("learnq");
    rev = get ("rev");
    locut = get ("locut");
    hicut = get ("hicut");
    loslope = get ("loslope");
    hislope = get ("hislope");
    tone = get ("tone");
    tonemode = get ("tonemode");
    tapemode = get ("tapemode");
    ips = get ("ips");
    sat = get ("sat");
    comp = get ("comp");
    scrub = get ("scrub");
    scamount = get ("scamount");
    scthresh = get ("scthresh");
    scknee = get ("scknee");
    scresp = get ("scresp");
}

// Fields not assigned below keep the defaults given in the struct.
BlockParams BlockParams::read (const ParamRefs& r) noexcept
{
    BlockParams p;
    // choiceIndex and switchOn turn the stored floats into a choice index or an on/off flag.
    p.mode = choiceIndex (r.mode->load());
    p.speed = r.speed->load();
    p.pitch = r.pitch->load();
    p.input = switchOn (r.input->load());
    p.glide = r.glide->load();
    p.motion = switchOn (r.motion->load());
    p.plane = switchOn (r.plane->load());
    p.scdrive = choiceIndex (r.scdrive->load());
    p.outDb = r.out->load();
    p.mixPercent = r.mix->load();
    p.learnlen = choiceIndex (r.learnlen->load());
    p.source = choiceIndex (r.source->load());
    return p;
}
} // namespace qor

namespace qor
{
ChainSettings readChainSettings (const ParamRefs& r) noexcept
{
    ChainSettings s;
    s.eq = switchOn (r.eq->load());
    // The filter values are read only while the EQ is on; when off they keep the ChainSettings
    // defaults.
    if (s.eq)
    {
        s.locut = r.locut->load();
        s.hicut = r.hicut->load();
        s.loslope = choiceIndex (r.loslope->load());
        s.hislope = choiceIndex (r.hislope->load());
        s.tone = r.tone->load();
        // A tonemode above 0.5 selects the shelf.
        s.shelf = r.tonemode->load() > 0.5f;
    }
    s.tape = switchOn (r.tape->load());
    // As with the EQ, the tape values are read only while tape is on.
    if (s.tape)
    {
        s.flavor = choiceIndex (r.tapemode->load());
        s.ips = choiceIndex (r.ips->load());
        s.sat = r.sat->load();
        s.comp = r.comp->load();
    }
    return s;
}
} // namespace qor
