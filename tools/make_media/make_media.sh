#!/bin/sh
# Draws the page set's images and clips: each file is a small labelled card, so pages show
# something real and every file is distinct (the packer stores identical files once, and the
# page set keeps exactly one such pair: the hardware-requirements image and its poster).
#
#   tools/make_media/make_media.sh [public folder]
#
# Needs ImageMagick (convert) and ffmpeg with libvpx and drawtext. The output is reproducible:
# no time stamps in the PNGs, bit-exact WebM muxing.
set -eu

public=${1:-$(dirname "$0")/../../public}
gallery=$public/assets/wova-gallery
story=$public/assets/wova-story
videos=$public/assets/wova-videos
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
mkdir -p "$gallery" "$story" "$videos"

inner_pages="alternatives api-cost-calculator benchmarks blog code context-window faq features
hardware-requirements local-deployment open-source review run-locally tools use-cases vs-glm-5-2"
films="code-to-product frontier-film million-context swarm-lab workflow-brief"

# A stable colour per label, so a regenerated file keeps its look.
colour_of() {
    sum=$(printf '%s' "$1" | cksum | cut -d' ' -f1)
    printf '#%02x%02x%02x' $((40 + sum % 150)) $((40 + sum / 150 % 150)) $((60 + sum / 22500 % 150))
}

image() { # output file, label
    convert -size 480x270 "gradient:$(colour_of "$2")-#101018" \
        -font "$font" -pointsize 22 -fill white -gravity center -annotate +0+0 "$2" \
        -strip -define png:exclude-chunks=date,time "$1"
}

clip() { # output file, label
    ffmpeg -loglevel error -y -f lavfi \
        -i "color=c=$(colour_of "$2"):s=320x180:r=12:d=2" \
        -vf "drawtext=fontfile=$font:text='$2':fontcolor=white:fontsize=16:x=(w-tw)/2:y=(h-th)/2+20*sin(t*3)" \
        -c:v libvpx-vp9 -b:v 0 -crf 45 -deadline good -cpu-used 4 -pix_fmt yuv420p \
        -an -map_metadata -1 -fflags +bitexact -flags:v +bitexact "$1"
}

for name in 01-ink-infinity 02-agentic-coding 03-one-million-context 04-open-frontier \
    05-wova-work 06-native-vision 07-y6-swarm 08-wova-code 09-wova-api 10-flagship-hero \
    submission-logo; do
    image "$gallery/wova3-$name.png" "wova3 $name"
done

for page in $inner_pages; do
    image "$gallery/wova3-inner-$page.png" "$page"
    image "$videos/wova3-inner-$page-poster.png" "$page poster"
    clip "$videos/wova3-inner-$page.webm" "$page"
done
# The hardware-requirements poster is the gallery image itself.
cp "$gallery/wova3-inner-hardware-requirements.png" \
    "$videos/wova3-inner-hardware-requirements-poster.png"

for film in $films; do
    image "$videos/wova-y6-$film-poster.png" "y6 $film poster"
    clip "$videos/wova-y6-$film.webm" "y6 $film"
done

for topic in deep-research evaluation-workflow file-workspace long-context multi-format \
    trust-boundaries; do
    image "$story/$topic.png" "$topic"
    image "$story/$topic-v2.png" "$topic v2"
done
image "$story/wova3-workflow-poster-v2.png" "workflow poster v2"
clip "$story/wova3-workflow.webm" "workflow"
clip "$story/wova3-workflow-v2.webm" "workflow v2"
