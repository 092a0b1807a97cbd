#!/usr/bin/env bash
# Writes seed inputs for the fuzz targets with independent tools (ffmpeg's encoders and muxers,
# ImageMagick, netpbm, libjpeg's and libtiff's tools, libwebp's, lame and sox), so fuzzing starts
# from what real files look like. Each file is small by construction (a few dozen pixels, a few
# frames, a tenth of a second of sound); when build-fuzz/ holds the targets, a merge then keeps
# only the new seeds that reach code the target's corpus did not reach before.
# usage: fuzz/make_seeds.sh            (writes into fuzz/corpus/TARGET/ as made-*)
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=fuzz/corpus
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

ff() { ffmpeg -nostdin -loglevel error -y "$@"; }
# One picture of 24 × 16 with smooth and sharp edges; everything else is converted from it.
convert -size 24x16 gradient:navy-orange -fill white -draw 'circle 12,8 12,3' -depth 8 "$scratch/src.ppm"
src=$scratch/src.ppm
pgm=$scratch/src.pgm pbm=$scratch/src.pbm
ppmtopgm "$src" >"$pgm"
pgmtopbm "$pgm" >"$pbm" 2>/dev/null

seed() {  # seed TARGET NAME: moves $scratch/out into the target's corpus
  mkdir -p "$corpus/$1"
  mv "$scratch/out" "$corpus/$1/made-$2"
}
# A frame decoder's input: width-1, height-1 and the depth's index, then one frame.
frame_seed() {  # frame_seed TARGET NAME WIDTH HEIGHT DEPTH_INDEX FRAME_FILE
  { printf "\\x$(printf %02x $(($3 - 1)))\\x$(printf %02x $(($4 - 1)))\\x$(printf %02x "$5")"; cat "$6"; } >"$scratch/out"
  seed "$1" "$2"
}

# --- pictures ---
convert "$src" BMP3:"$scratch/out" && seed bmp_reader_fuzz magick-24bit.bmp
convert "$src" -colors 200 -type Palette BMP3:"$scratch/out" && seed bmp_reader_fuzz magick-8bit.bmp
convert "$src" -colors 12 -type Palette BMP3:"$scratch/out" && seed bmp_reader_fuzz magick-4bit.bmp
convert "$src" -monochrome BMP3:"$scratch/out" && seed bmp_reader_fuzz magick-1bit.bmp
convert "$src" -colors 200 -type Palette -compress RLE BMP3:"$scratch/out" && seed bmp_reader_fuzz magick-rle8.bmp
convert "$src" -alpha set -define bmp:format=bmp4 BMP:"$scratch/out" && seed bmp_reader_fuzz magick-32bit-v4.bmp
ppmtobmp -bpp 8 <"$src" >"$scratch/out" 2>/dev/null && seed bmp_reader_fuzz netpbm-8bit.bmp
ppmtobmp -windows -bpp 24 <"$src" >"$scratch/out" 2>/dev/null && seed bmp_reader_fuzz netpbm-24bit.bmp
ff -i "$src" -c:v bmp -pix_fmt rgb555le -f image2 "$scratch/out.bmp" && mv "$scratch/out.bmp" "$scratch/out" && seed bmp_reader_fuzz ffmpeg-rgb555.bmp
ff -i "$src" -c:v bmp -pix_fmt bgra -f image2 "$scratch/out.bmp" && mv "$scratch/out.bmp" "$scratch/out" && seed bmp_reader_fuzz ffmpeg-bgra.bmp

convert "$src" GIF:"$scratch/out" && seed gif_reader_fuzz magick.gif
convert "$src" -interlace GIF GIF:"$scratch/out" && seed gif_reader_fuzz magick-interlaced.gif
convert -delay 10 "$src" -flip "$src" -loop 0 GIF:"$scratch/out" && seed gif_reader_fuzz magick-two-frames.gif
ppmquant 16 "$src" 2>/dev/null | ppmtogif >"$scratch/out" 2>/dev/null && seed gif_reader_fuzz netpbm-16colours.gif
ff -i "$src" -c:v gif -f gif "$scratch/out" && seed gif_reader_fuzz ffmpeg.gif

convert "$src" PCX:"$scratch/out" && seed pcx_reader_fuzz magick-24bit.pcx
convert "$src" -colors 64 -type Palette PCX:"$scratch/out" && seed pcx_reader_fuzz magick-8bit.pcx
ppmquant 16 "$src" 2>/dev/null | ppmtopcx -packed >"$scratch/out" 2>/dev/null && seed pcx_reader_fuzz netpbm-packed.pcx
ppmtopcx -24bit <"$src" >"$scratch/out" 2>/dev/null && seed pcx_reader_fuzz netpbm-24bit.pcx
ppmtopcx <"$pbm" >"$scratch/out" 2>/dev/null && seed pcx_reader_fuzz netpbm-1bit.pcx
ff -i "$src" -c:v pcx -pix_fmt pal8 -f image2 "$scratch/out.pcx" && mv "$scratch/out.pcx" "$scratch/out" && seed pcx_reader_fuzz ffmpeg-pal8.pcx
ff -i "$src" -c:v pcx -pix_fmt monob -f image2 "$scratch/out.pcx" && mv "$scratch/out.pcx" "$scratch/out" && seed pcx_reader_fuzz ffmpeg-mono.pcx

pnmtoplainpnm <"$src" >"$scratch/out" && seed pnm_reader_fuzz netpbm-plain.ppm
pnmtoplainpnm <"$pgm" >"$scratch/out" && seed pnm_reader_fuzz netpbm-plain.pgm
pnmtoplainpnm <"$pbm" >"$scratch/out" && seed pnm_reader_fuzz netpbm-plain.pbm
cp "$pbm" "$scratch/out" && seed pnm_reader_fuzz netpbm-raw.pbm
pnmdepth 65535 <"$pgm" >"$scratch/out" && seed pnm_reader_fuzz netpbm-16bit.pgm
convert "$src" PPM:"$scratch/out" && seed pnm_reader_fuzz magick.ppm
ff -i "$src" -pix_fmt gray -f image2 -c:v pgm "$scratch/out.pgm" && mv "$scratch/out.pgm" "$scratch/out" && seed pnm_reader_fuzz ffmpeg.pgm

for c in lzw packbits; do
  pnmtotiff -$c <"$src" >"$scratch/out" 2>/dev/null && seed tiff_reader_fuzz netpbm-$c.tif
done
pnmtotiff -g4 <"$pbm" >"$scratch/out" 2>/dev/null && seed tiff_reader_fuzz netpbm-g4.tif
pnmtotiff -g3 -2d <"$pbm" >"$scratch/out" 2>/dev/null && seed tiff_reader_fuzz netpbm-g3-2d.tif
pnmtotiff -lzw -predictor=2 <"$src" >"$scratch/out" 2>/dev/null && seed tiff_reader_fuzz netpbm-lzw-predictor.tif
ppm2tiff -c none "$src" "$scratch/plain.tif"
tiffcp -c zip "$scratch/plain.tif" "$scratch/out" && seed tiff_reader_fuzz tiffcp-deflate.tif
tiffcp -c jpeg "$scratch/plain.tif" "$scratch/out" && seed tiff_reader_fuzz tiffcp-jpeg.tif
tiffcp -t -w 16 -l 16 "$scratch/plain.tif" "$scratch/out" && seed tiff_reader_fuzz tiffcp-tiles.tif
tiffcp -s -r 3 "$scratch/plain.tif" "$scratch/out" && seed tiff_reader_fuzz tiffcp-strips.tif
ppm2tiff -c none "$pgm" "$scratch/gray.tif"
tiffcp "$scratch/plain.tif" "$scratch/gray.tif" "$scratch/out" && seed tiff_reader_fuzz tiffcp-two-pages.tif
convert "$src" -colors 16 -type Palette -compress LZW TIFF:"$scratch/out" && seed tiff_reader_fuzz magick-palette.tif
ff -i "$src" -c:v tiff -compression_algo deflate -f image2 "$scratch/out.tif" && mv "$scratch/out.tif" "$scratch/out" && seed tiff_reader_fuzz ffmpeg-deflate.tif

cjpeg -quality 75 "$src" >"$scratch/out" && seed jpeg_reader_fuzz cjpeg-baseline.jpg
cjpeg -progressive -optimize "$src" >"$scratch/out" && seed jpeg_reader_fuzz cjpeg-progressive.jpg
cjpeg -grayscale -restart 1 "$src" >"$scratch/out" && seed jpeg_reader_fuzz cjpeg-gray-restarts.jpg
cjpeg -sample 1x1 -arithmetic "$src" >"$scratch/out" 2>/dev/null && seed jpeg_reader_fuzz cjpeg-arithmetic.jpg || true
convert "$src" -sampling-factor 2x1 JPEG:"$scratch/out" && seed jpeg_reader_fuzz magick-422.jpg
ff -i "$src" -c:v mjpeg -pix_fmt yuvj420p -f image2 "$scratch/out.jpg" && mv "$scratch/out.jpg" "$scratch/out" && seed jpeg_reader_fuzz ffmpeg.jpg

convert "$src" PNG:"$scratch/out" && seed png_plugin_fuzz magick.png
convert "$src" -colors 16 PNG8:"$scratch/out" && seed png_plugin_fuzz magick-palette.png
convert "$src" -alpha set -depth 16 PNG64:"$scratch/out" && seed png_plugin_fuzz magick-16bit-alpha.png
pnmtopng -interlace <"$pgm" >"$scratch/out" 2>/dev/null && seed png_plugin_fuzz netpbm-gray-interlaced.png
cwebp -quiet -q 50 "$scratch/src.ppm" -o "$scratch/out" 2>/dev/null || { convert "$src" "$scratch/src.png"; cwebp -quiet -q 50 "$scratch/src.png" -o "$scratch/out"; }
seed webp_plugin_fuzz cwebp-lossy.webp
convert "$src" "$scratch/src.png"
cwebp -quiet -lossless "$scratch/src.png" -o "$scratch/out" && seed webp_plugin_fuzz cwebp-lossless.webp
cwebp -quiet -alpha_q 50 "$scratch/src.png" -o "$scratch/out" && seed webp_plugin_fuzz cwebp-alpha.webp

# --- one video frame for each frame decoder, as ffmpeg's encoders write it ---
pictures=(-f lavfi -i "testsrc=size=32x32:rate=5")
ff "${pictures[@]}" -frames:v 1 -c:v cinepak -f rawvideo "$scratch/f" && frame_seed fuzz_cinepak ffmpeg-32x32 32 32 0 "$scratch/f"
ff "${pictures[@]}" -frames:v 1 -c:v msvideo1 -f rawvideo "$scratch/f" && frame_seed fuzz_msvideo1 ffmpeg-32x32 32 32 1 "$scratch/f"
# ffmpeg's RPZA encoder corrupts its own heap at 32 × 32; 64 × 64 works.
ff -f lavfi -i "testsrc=size=64x64:rate=5" -frames:v 1 -c:v rpza -f rawvideo "$scratch/f" && frame_seed fuzz_rpza ffmpeg-64x64 64 64 0 "$scratch/f"
ff "${pictures[@]}" -frames:v 1 -c:v qtrle -pix_fmt rgb24 -f rawvideo "$scratch/f" && frame_seed fuzz_qt_rle ffmpeg-32x32 32 32 0 "$scratch/f"
ff "${pictures[@]}" -frames:v 1 -vf vflip -c:v rawvideo -pix_fmt bgr24 -f rawvideo "$scratch/f" && frame_seed fuzz_uncompressed ffmpeg-bgr24 32 32 5 "$scratch/f"
ff "${pictures[@]}" -frames:v 1 -c:v rawvideo -pix_fmt rgb24 -f rawvideo "$scratch/f" && frame_seed fuzz_uncompressed ffmpeg-raw-rgb24 $((0x80 + 32)) 32 0 "$scratch/f"
ff "${pictures[@]}" -frames:v 1 -c:v mpeg4 -f rawvideo "$scratch/f" && frame_seed fuzz_codecs_decode ffmpeg-mpeg4 1 32 31 "$scratch/f"
ff -f lavfi -i "testsrc=size=128x96:rate=5" -frames:v 1 -c:v h263 -f rawvideo "$scratch/f" && frame_seed fuzz_codecs_decode ffmpeg-h263 2 64 47 "$scratch/f"
ff "${pictures[@]}" -frames:v 1 -c:v svq1 -f rawvideo "$scratch/f" && frame_seed fuzz_codecs_decode ffmpeg-svq1 3 32 31 "$scratch/f"

# --- clips: every container with every codec the player reads, three frames and a little sound ---
sound=(-f lavfi -i "sine=frequency=440:sample_rate=11025:duration=0.6")
clip() {  # clip NAME CODEC_OPTIONS... : three frames of 32 × 32 (64 × 64 for RPZA) with a little sound
  local name=$1 size=32x32
  shift
  [[ $name == rpza* ]] && size=64x64
  ff -f lavfi -i "testsrc=size=$size:rate=5" "${sound[@]}" -frames:v 3 "$@" -shortest "$scratch/$name" 2>/dev/null || return 0
  for t in fuzz_clip_reader $([[ $name == *.avi ]] && echo fuzz_avi_parser || echo fuzz_quicktime_index); do
    cp "$scratch/$name" "$scratch/out" && seed "$t" "ffmpeg-$name"
  done
}
clip cinepak.avi -c:v cinepak -c:a pcm_u8
clip msvideo1.avi -c:v msvideo1 -c:a pcm_s16le
clip rawvideo.avi -c:v rawvideo -pix_fmt bgr24 -an
clip mpeg4.avi -c:v mpeg4 -c:a pcm_u8
clip rpza.mov -c:v rpza -c:a pcm_s16be
clip qtrle.mov -c:v qtrle -an
clip svq1.mov -c:v svq1 -c:a pcm_u8
clip cinepak.mov -c:v cinepak -an

# --- sound ---
sox -n -r 8000 -c 1 -b 8 "$scratch/out.wav" synth 0.05 sine 440 && mv "$scratch/out.wav" "$scratch/out" && seed fuzz_wav_header sox-8bit.wav
sox -n -r 11025 -c 2 -b 16 "$scratch/out.wav" synth 0.05 sine 440 && mv "$scratch/out.wav" "$scratch/out" && seed fuzz_wav_header sox-16bit-stereo.wav
sox -n -r 8000 -c 1 -e mu-law "$scratch/out.wav" synth 0.05 sine 440 && mv "$scratch/out.wav" "$scratch/out" && seed fuzz_wav_header sox-mu-law.wav
ff "${sound[@]}" -t 0.05 -c:a adpcm_ms "$scratch/out.wav" && mv "$scratch/out.wav" "$scratch/out" && seed fuzz_wav_header ffmpeg-adpcm.wav
ff "${sound[@]}" -t 0.05 -c:a pcm_s24le -f wav "$scratch/out" && seed fuzz_wav_header ffmpeg-24bit.wav

sox -n -r 22050 -c 1 -b 16 "$scratch/tone.wav" synth 0.15 sine 300
audio_seed() {  # audio_seed NAME ROUTE_BYTE FILE: byte 0 chooses the stream reader (0) or bare frames (1)
  { printf "\\x0$2"; cat "$3"; } >"$scratch/out"
  seed mpeg_audio_fuzz "$1"
}
lame --quiet -b 32 "$scratch/tone.wav" "$scratch/a.mp3" && audio_seed lame-32k.mp3 0 "$scratch/a.mp3"
lame --quiet -V 5 -m m "$scratch/tone.wav" "$scratch/v.mp3" && audio_seed lame-vbr.mp3 1 "$scratch/v.mp3"
ff -i "$scratch/tone.wav" -c:a mp2 -b:a 64k "$scratch/a.mp2" && audio_seed ffmpeg-layer2.mp2 0 "$scratch/a.mp2"
ff -i "$scratch/tone.wav" -ar 11025 -c:a libmp3lame -b:a 16k -f mp3 "$scratch/b.mp3" && audio_seed ffmpeg-mpeg25.mp3 0 "$scratch/b.mp3"
sox "$scratch/tone.wav" -C 64 "$scratch/s.mp3" 2>/dev/null && audio_seed sox.mp3 1 "$scratch/s.mp3" || true

# --- minimise: keep only the new seeds that add coverage to the seeds already there ---
for dir in "$corpus"/*; do
  t=$(basename "$dir")
  [ -x "build-fuzz/bin/$t" ] && ls "$dir" | grep -q '^made-' || continue
  kept=$scratch/kept-$t new=$scratch/new-$t
  mkdir -p "$kept" "$new"
  find "$dir" -maxdepth 1 -type f ! -name 'made-*' -exec cp {} "$kept" \;
  cp "$dir"/made-* "$new"
  # The merge copies each input that reaches something new into $kept, named by its SHA-1.
  build-fuzz/bin/$t -merge=1 "$kept" "$new" >/dev/null 2>&1 || continue
  for f in "$dir"/made-*; do
    [ -e "$kept/$(sha1sum <"$f" | cut -d' ' -f1)" ] || rm "$f"
  done
done
