# Demo as the gesture cases use it, sourced by a case: its media made under
# $E2E_WORK/Projects/Demo, its menu on a motion background (Walk.mp4, 0 s for 6 s), a third item,
# the slideshow "Pictures" of its two pictures, and an empty playlist "Evening". Sets P (the
# project's folder) and file (the project).
P="$E2E_WORK/Projects/Demo"
mkdir -p "$P"
bash "$E2E_ROOT/samples/make-media.sh" "$P" >/dev/null
file="$P/Demo.tamber"
jq --arg walk "$P/Assets/Media/Walk.mp4" --arg one "$P/Assets/Pictures/One.png" --arg two "$P/Assets/Pictures/Two.png" '
  .menus[0].background = {video: {_0: $walk, start: 0, length: 6}}
  | .media += [{id: "BDB102C6-0AFB-481F-AB77-551BD744D446", kind: "slideshow", name: "Pictures", path: "",
      chapters: [], endAction: {lastMenu: {}}, soundTracks: [], subtitles: [],
      info: {audio: "", codec: "Slideshow", duration: 10, fileSize: 0, fps: 25, height: 576, interlaced: false,
             pixelAspect: 1, width: 720},
      slideshow: {fit: "fill", kenBurns: false, kenBurnsZoom: 1.15, loopMusic: true, slideLength: 5,
        transition: "crossfade", transitionLength: 1,
        slides: [{id: "0A010956-C8CE-4D94-9B2E-DDA82EF56DA0", path: $one},
                 {id: "296E627E-23E5-4B62-8F1C-BD1F35A85513", path: $two}]}}]
  | .playlists = [{id: "5F6F40F0-AD54-41B9-AA58-22AAD581CAC6", name: "Evening", items: [], endAction: {lastMenu: {}}}]
' "$E2E_ROOT/samples/Demo/Demo.tamber" >"$file"
