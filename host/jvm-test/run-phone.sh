#!/bin/sh
# The phone glue's JVM test: a session played through the Java glue on the packed application
# package, then a new JVM on the same files folder (progress kept), then a damaged package.
# The game is the phone's library-only build (PHONE_LIBRARY_DIR, which `make test` builds first)
# when it is there and not older than the normal build's library; else the normal build's, which
# holds the same parts. The test-only library beside it is the normal build's either way.
# Usage: run-phone.sh JAVA JAR LIBRARY_DIR PACKAGE OUT_DIR BUBBLE_SIM ASSET_TREE [PHONE_LIBRARY_DIR]
set -e
java=$1 jar=$2 libs=$3 package=$4 out=$5 sim=$6 tree=$7 phone=$8
if [ -n "$phone" ] && [ -f "$phone/libbubblecore.so" ] && ! [ "$phone/libbubblecore.so" -ot "$libs/libbubblecore.so" ]; then
  echo "run-phone: the game is the library-only build's $phone/libbubblecore.so"
  libs="$phone:$libs"
else
  echo "run-phone: the game is the normal build's $libs/libbubblecore.so (no newer library-only build)"
fi
rm -rf "$out/files" "$out/desktop-data"
mkdir -p "$out"
run() { "$java" -Xcheck:jni -Djava.awt.headless=true -Djava.library.path="$libs" -cp "$jar" bubblecore.hosttest.PhoneGlueJvmTest "$@"; }
run play "$package" "$out/files" "$out" "$sim" "$tree"
run restart "$package" "$out/files" "$out"
head -c 3000 "$package" > "$out/truncated.apk"
run damaged "$out/truncated.apk" "$out/damaged-files" "$out"
