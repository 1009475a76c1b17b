package android.os;

/** Stand-in of the platform's Bundle (android.jar is not on this machine): the saved state, unused. */
public final class Bundle {}
