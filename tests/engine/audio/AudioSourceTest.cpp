/*
 * Checks the playback state of an audio source against stepped game time: when a clip counts as
 * playing, what restarts or ends it, and which volume and pitch result. The fixture puts one
 * source on a game object inside a stepped runtime; a test configures it, plays, advances the time
 * and reads the state back. Sources also depend on the listener's master volume, which is shared
 * beyond a single source and so is reset after each test.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSourceTest() : _source(engine::GameObject::Create("Rifle").AddComponent<AudioSource>()) {}
    // The master volume is static and would carry over into the next test. Resetting it here also
    // covers a test that stops early.
    ~AudioSourceTest() override { engine::AudioListener::SetVolume(1.f); }

    // Must stay declared before `_source`: members are built in declaration order, so the runtime
    // exists before the game object is created. `_source` is only a reference and the fixture does
    // not delete it.
    engine::testing::SteppedRuntime _runtime;
    AudioSource& _source;
    const std::shared_ptr<const AudioClip> _shot = AudioClip::Make("Shot", 0.5f);
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthOverThePitchThenStops) {
    _source.SetClip(_shot);
    _source.SetPitch(2.f);
    _source.Play();
    EXPECT_TRUE(_source.IsPlaying());
    EXPECT_EQ(_source.LastPlayedClip(), "Shot");

    // At pitch 2 the 0.5 s clip lasts 0.25 s, so it is still playing after 0.2 s.
    _runtime.Advance(0.2);
    EXPECT_TRUE(_source.IsPlaying());
    _runtime.Advance(0.1);  // 0.3 s at pitch 2 is past the 0.5 s clip
    EXPECT_FALSE(_source.IsPlaying());
    EXPECT_EQ(_source.PlayCount(), 1);
}

TEST_F(AudioSourceTest, PlayRestartsAndStopEnds) {
    _source.SetClip(_shot);
    _source.Play();
    _runtime.Advance(0.3);
    _source.Play();
    EXPECT_FLOAT_EQ(_source.PlaybackTime(), 0.f);
    // Without the restart the clip would be at 0.6 s, past its 0.5 s length, and would have
    // stopped.
    _runtime.Advance(0.3);
    EXPECT_TRUE(_source.IsPlaying());  // 0.3 s into the restarted clip
    _source.Stop();
    EXPECT_FALSE(_source.IsPlaying());
    EXPECT_EQ(_source.PlayCount(), 2);
}

TEST_F(AudioSourceTest, LoopingAndUnknownLengthClipsPlayUntilStopped) {
    _source.SetClip(_shot);
    _source.SetLoop(true);
    _source.Play();
    _runtime.Advance(2.0);
    EXPECT_TRUE(_source.IsPlaying());
    // Two seconds are four lengths of the clip, so the time must have wrapped around instead of
    // growing.
    EXPECT_LT(_source.PlaybackTime(), 0.5f);

    _source.SetLoop(false);
    // Made without a length, so there is no end to reach and the source keeps playing with looping
    // off.
    _source.SetClip(AudioClip::Make("Ambience"));
    _source.Play();
    _runtime.Advance(5.0);
    EXPECT_TRUE(_source.IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsAreRecordedWithoutTouchingTheClip) {
    _source.SetClip(_shot);
    _source.PlayOneShot(AudioClip::Make("Death"), 0.7f);
    EXPECT_FALSE(_source.IsPlaying());
    EXPECT_EQ(_source.ClipName(), "Shot");
    ASSERT_EQ(_source.OneShots().size(), 1u);
    EXPECT_EQ(_source.OneShots()[0].clip, "Death");
    EXPECT_FLOAT_EQ(_source.OneShots()[0].volumeScale, 0.7f);

    for (int i = 0; i < 100; ++i) {
        _source.PlayOneShot(_shot);
    }
    // The counter takes in the first one-shot and the 100 from the loop, while the recorded list
    // is capped at OneShotsKept.
    EXPECT_EQ(_source.OneShotCount(), 101);
    EXPECT_EQ(_source.OneShots().size(), AudioSource::OneShotsKept);
}

TEST_F(AudioSourceTest, AnInactiveSourcePlaysNothingAndDisablingStopsIt) {
    engine::testing::LogCapture log;
    _source.SetClip(_shot);
    _source.SetLoop(true);
    _source.Play();
    _source.SetEnabled(false);
    EXPECT_FALSE(_source.IsPlaying());

    _source.Play();
    _source.PlayOneShot(_shot);
    EXPECT_FALSE(_source.IsPlaying());
    EXPECT_EQ(_source.OneShotCount(), 0);
    // Two entries, one for Play and one for PlayOneShot. The refused one-shot is not counted
    // either.
    EXPECT_EQ(log.CountContaining("Can not play a disabled audio source"), 2);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenTheSourceIsEnabled) {
    auto& object = engine::GameObject::Create("Speaker");
    // Deactivated before the source is added, so that clip and flag are in place when activation
    // enables it; that is the moment the clip starts.
    object.SetActive(false);
    auto& speaker = object.AddComponent<AudioSource>();
    speaker.SetClip(_shot);
    speaker.SetPlayOnAwake(true);
    EXPECT_FALSE(speaker.IsPlaying());
    object.SetActive(true);
    EXPECT_TRUE(speaker.IsPlaying());
}

// Volume is clamped to 0..1 and pitch to -3..3. The effective volume is the clamped volume times
// the master, or 0 when muted: in the second row 2 becomes 1, and 1 * 0.5 gives 0.5. Muting leaves
// Volume itself at 0.8.
TEST_F(AudioSourceTest, VolumesAreClampedAndFollowTheMasterVolume) {
    struct Case {
        float volume;
        float pitch;
        float master;
        bool mute;
        float expectedVolume;
        float expectedPitch;
        float expectedEffective;
    };
    const Case cases[] = {
        {0.5f, 1.2f, 1.f, false, 0.5f, 1.2f, 0.5f}, {2.f, 5.f, 0.5f, false, 1.f, 3.f, 0.5f},
        {-1.f, -7.f, 1.f, false, 0.f, -3.f, 0.f},   {0.8f, 1.f, 0.f, false, 0.8f, 1.f, 0.f},
        {0.8f, 1.f, 1.f, true, 0.8f, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        _source.SetVolume(c.volume);
        _source.SetPitch(c.pitch);
        _source.SetMute(c.mute);
        engine::AudioListener::SetVolume(c.master);
        EXPECT_FLOAT_EQ(_source.Volume(), c.expectedVolume) << c.volume;
        EXPECT_FLOAT_EQ(_source.Pitch(), c.expectedPitch) << c.pitch;
        EXPECT_FLOAT_EQ(_source.EffectiveVolume(), c.expectedEffective) << c.volume << " " << c.master;
    }
}

}  // namespace
