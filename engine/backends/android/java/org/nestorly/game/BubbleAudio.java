package org.nestorly.game;

import android.content.res.AssetFileDescriptor;
import android.content.res.AssetManager;
import android.media.MediaPlayer;
import android.media.SoundPool;
import android.util.Log;
import java.io.IOException;
import java.util.HashMap;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Set;

/**
 * The players behind the engine's audio (engine/backends/android/JniAudio.cpp calls these static
 * methods through JNI, on the GL thread): one MediaPlayer for the music, a SoundPool with a few
 * streams for the effects. Sounds are named by their path under the package's assets/ folder (they
 * are stored there uncompressed, which openFd needs) or by an absolute file path.
 *
 * The native side pauses the music when the activity goes to the background and resumes it when
 * it comes back (if music is on). An effect plays once its sound has loaded: the first time a
 * sound is asked for, that happens when its load completes; its id is the game's, not the pool's,
 * so that it can be stopped before it has started.
 */
public final class BubbleAudio {
    private BubbleAudio() {}

    /** Effects heard at once at most; a further one takes the place of the oldest. */
    static final int EFFECT_STREAMS = 6;

    private static AssetManager assets;
    private static MediaPlayer music;
    private static boolean musicPaused;
    private static SoundPool effects;
    private static final Map<String, Integer> soundIds = new HashMap<>();
    private static final Set<Integer> loadedSounds = new HashSet<>();
    // The game's effect ids: the pool's stream once playing (the latest few: older ones have
    // finished or been taken over), or waiting for their sound.
    private static final Map<Integer, Integer> streams = new LinkedHashMap<Integer, Integer>() {
        @Override
        protected boolean removeEldestEntry(Map.Entry<Integer, Integer> eldest) {
            return size() > 4 * EFFECT_STREAMS;
        }
    };
    private static final Map<Integer, PendingEffect> pending = new HashMap<>();
    private static int nextEffectId = 1;

    private static final class PendingEffect {
        final int sound;
        final boolean loop;
        final float left, right, rate;

        PendingEffect(int sound, boolean loop, float left, float right, float rate) {
            this.sound = sound;
            this.loop = loop;
            this.left = left;
            this.right = right;
            this.rate = rate;
        }
    }

    static synchronized void attach(AssetManager manager) {
        assets = manager;
    }

    /** The activity has gone: every player is let go. */
    static synchronized void release() {
        stopMusic();
        if (effects != null) {
            effects.release();
            effects = null;
        }
        soundIds.clear();
        loadedSounds.clear();
        streams.clear();
        pending.clear();
    }

    public static synchronized void playMusic(String path, boolean loop) {
        stopMusic();
        MediaPlayer player = new MediaPlayer();
        try {
            if (path.startsWith("/")) {
                player.setDataSource(path);
            } else {
                try (AssetFileDescriptor file = assets.openFd(path)) {
                    player.setDataSource(file);
                }
            }
            player.setLooping(loop);
            player.prepare();
            player.start();
            music = player;
            musicPaused = false;
        } catch (IOException | RuntimeException e) {
            Log.w(BubbleActivity.TAG, "music " + path + " cannot play: " + e);
            player.release();
        }
    }

    public static synchronized void stopMusic() {
        if (music == null) return;
        music.stop();
        music.release();
        music = null;
        musicPaused = false;
    }

    public static synchronized void pauseMusic() {
        if (music != null && music.isPlaying()) {
            music.pause();
            musicPaused = true;
        }
    }

    public static synchronized void resumeMusic() {
        if (music != null && musicPaused) {
            music.start();
            musicPaused = false;
        }
    }

    public static synchronized boolean isMusicPlaying() {
        return music != null && music.isPlaying();
    }

    /** Pitch 0.5 to 2 (the rate), pan -1 (left) to 1 (right), gain 0 to 1; an id for stopEffect. */
    public static synchronized int playEffect(String path, boolean loop, float pitch, float pan, float gain) {
        Integer sound = soundId(path);
        if (sound == null) return 0;
        float volume = clamp(gain, 0, 1), side = clamp(pan, -1, 1);
        PendingEffect effect = new PendingEffect(sound, loop, volume * Math.min(1, 1 - side),
                                                 volume * Math.min(1, 1 + side), clamp(pitch, 0.5f, 2));
        int id = nextEffectId++;
        if (nextEffectId == Integer.MAX_VALUE) nextEffectId = 1;
        if (loadedSounds.contains(sound)) {
            start(id, effect);
        } else {
            pending.put(id, effect);
        }
        return id;
    }

    public static synchronized void stopEffect(int id) {
        pending.remove(id);
        Integer stream = streams.remove(id);
        if (stream != null && effects != null) effects.stop(stream);
    }

    public static synchronized void stopAllEffects() {
        pending.clear();
        if (effects != null) {
            for (int stream : streams.values()) effects.stop(stream);
        }
        streams.clear();
    }

    private static void start(int id, PendingEffect e) {
        int stream = effects.play(e.sound, e.left, e.right, 1, e.loop ? -1 : 0, e.rate);
        if (stream != 0) streams.put(id, stream);
    }

    private static Integer soundId(String path) {
        Integer known = soundIds.get(path);
        if (known != null) return known;
        if (effects == null) {
            effects = new SoundPool.Builder().setMaxStreams(EFFECT_STREAMS).build();
            effects.setOnLoadCompleteListener(BubbleAudio::loaded);
        }
        try {
            int sound;
            if (path.startsWith("/")) {
                sound = effects.load(path, 1);
            } else {
                try (AssetFileDescriptor file = assets.openFd(path)) {
                    sound = effects.load(file, 1);
                }
            }
            if (sound == 0) return null;
            soundIds.put(path, sound);
            return sound;
        } catch (IOException | RuntimeException e) {
            Log.w(BubbleActivity.TAG, "effect " + path + " cannot play: " + e);
            return null;
        }
    }

    private static synchronized void loaded(SoundPool pool, int sound, int status) {
        if (pool != effects || status != 0) return;
        loadedSounds.add(sound);
        Map<Integer, PendingEffect> ready = new HashMap<>();
        pending.entrySet().removeIf(entry -> {
            if (entry.getValue().sound != sound) return false;
            ready.put(entry.getKey(), entry.getValue());
            return true;
        });
        for (Map.Entry<Integer, PendingEffect> entry : ready.entrySet()) start(entry.getKey(), entry.getValue());
    }

    private static float clamp(float value, float low, float high) {
        return Float.isNaN(value) ? low : Math.max(low, Math.min(high, value));
    }
}
