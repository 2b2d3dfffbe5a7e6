/*
 * Looks up the APVTS raw value atomics once, so the audio thread can read each parameter through a
 * pointer. It then turns those values into the engine's per-block BlockParams and ChainSettings.
 * bind must run before either reader, because both dereference every pointer they use without a
 * null check.
 */
#include "plugin/ParamRefs.h"

namespace qor
{
void ParamRefs::bind (const juce::AudioProcessorValueTreeState& state)
{
    auto get = [&] (const char* id)
    {
        // An unknown id leaves a null pointer, which the assertion catches only in debug builds.
        auto* p = state.getRawParameterValue (id);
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

BlockParams readBlockParams (const ParamRefs& r) noexcept
{
    BlockParams p;
    p.mode = playModeFromIndex (choiceIndex (r.mode->load()));
    p.speed = r.speed->load();
    p.pitch = r.pitch->load();
    p.input = switchOn (r.input->load());
    p.glide = r.glide->load();
    p.motion = switchOn (r.motion->load());
    p.plane = switchOn (r.plane->load());
    p.rev = switchOn (r.rev->load());
    p.outDb = r.out->load();
    p.mixPercent = r.mix->load();
    p.scrub = r.scrub->load();
    // learnlen and learnq pass their raw indices on, so what they mean depends on the order of
    // learnLengthChoices and learnQuantizeChoices.
    p.learnlen = choiceIndex (r.learnlen->load());
    p.learnq = choiceIndex (r.learnq->load());
    // Only index 1 selects the sidechain; any other index learns from the main input.
    p.source = choiceIndex (r.source->load()) == 1 ? LearnSource::sidechain : LearnSource::main;
    p.scdrive = scDriveFromIndex (choiceIndex (r.scdrive->load()));
    p.scamount = r.scamount->load();
    p.scthresh = r.scthresh->load();
    p.scknee = r.scknee->load();
    p.scresp = choiceIndex (r.scresp->load());
    p.chain = readChainSettings (r);
    return p;
}

ChainSettings readChainSettings (const ParamRefs& r) noexcept
{
    ChainSettings s;
    s.eq = switchOn (r.eq->load());
    // With the filter off, its cut, slope and tone fields keep their ChainSettings defaults; the
    // tape section below works the same way.
    if (s.eq)
    {
        s.locut = r.locut->load();
        s.hicut = r.hicut->load();
        s.loslope = choiceIndex (r.loslope->load());
        s.hislope = choiceIndex (r.hislope->load());
        s.tone = r.tone->load();
        // tonemode is a two-entry choice, so raw 1 (Shelf) sets shelf and 0 (Tilt) leaves it off.
        s.shelf = r.tonemode->load() > 0.5f;
    }
    s.tape = switchOn (r.tape->load());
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
