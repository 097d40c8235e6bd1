"""Club PLUS videos of the demo account: a few tutorials, all played from the committed test
clip (media/plus-clip.mp4), with thumbnails but for the last one. Only the demo's own sessions
may list them and ask for access.
"""

import os

import demo
import endpoints_plus as plus

# id, title, description, categories, thumbnail number (None: no thumbnail)
DEMO_VIDEOS = [
    ("d0000000000000000000a001", "Primeros pasos con Nembra X Pro",
     "Carga un preset, ajusta la mezcla y guarda tu propia versión.", ["Tutoriales", "Nembra"], 1),
    ("d0000000000000000000a002", "Kalbrin Pro: cadenas de voces",
     "Una cadena completa para voces, de la compresión a la saturación.", ["Tutoriales", "Voces"], 2),
    ("d0000000000000000000a003", "Sesión en directo: KRD Rondel",
     "Grabación exclusiva para miembros de Club PLUS.", ["Exclusivo"], 3),
    ("d0000000000000000000a004", "Novedades de la temporada",
     "Lo que llega a Tolvak en los próximos meses.", ["Exclusivo"], None),
]


def install(folder):
    plus.session_check = demo.signed_in
    plus.LISTED.clear()
    for video_id, title, description, categories, thumbnail in DEMO_VIDEOS:
        plus.add_video(video_id, title, plus.file_bytes(plus.CLIP_FILE), os.path.getsize(plus.CLIP_FILE),
                       description=description, categories=categories, duration_seconds=3,
                       thumbnail=os.path.join(plus.MEDIA_FOLDER, "plus-thumbnail-%d.jpg" % thumbnail)
                       if thumbnail else None)
