#!/bin/sh
# The phone glue's JVM test: a session played through the Java glue on the packed application
# package, then a new JVM on the same files folder (progress kept), then a damaged package.
# Usage: run-phone.sh JAVA JAR LIBRARY_DIR PACKAGE OUT_DIR BUBBLE_SIM ASSET_TREE
set -e
java=$1 jar=$2 libs=$3 package=$4 out=$5 sim=$6 tree=$7
rm -rf "$out/files" "$out/desktop-data"
mkdir -p "$out"
run() { "$java" -Xcheck:jni -Djava.awt.headless=true -Djava.library.path="$libs" -cp "$jar" bubblecore.hosttest.PhoneGlueJvmTest "$@"; }
run play "$package" "$out/files" "$out" "$sim" "$tree"
run restart "$package" "$out/files" "$out"
head -c 3000 "$package" > "$out/truncated.apk"
run damaged "$out/truncated.apk" "$out/damaged-files" "$out"
