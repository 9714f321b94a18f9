; The gimp-console side of the plug-in's tests: each procedure opens a file,
; makes a selection, fills it and saves the result as a PNG.

; Fills a rectangle (or the whole drawable when w is 0) with the named
; pattern through the plug-in.
(define (pw-fill-rect in out x y w h collection pattern)
  (let* ((image (car (gimp-file-load RUN-NONINTERACTIVE in in)))
         (drawable (car (gimp-image-get-active-drawable image))))
    (if (> w 0) (gimp-image-select-rectangle image CHANNEL-OP-REPLACE x y w h))
    (plug-in-patchwerk-fill RUN-NONINTERACTIVE image drawable collection pattern)
    (gimp-file-save RUN-NONINTERACTIVE image drawable out out)
    (gimp-image-delete image)))

; Repeat: the fill with the values of the last run, as Filters > Repeat.
(define (pw-repeat in out x y w h)
  (let* ((image (car (gimp-file-load RUN-NONINTERACTIVE in in)))
         (drawable (car (gimp-image-get-active-drawable image))))
    (gimp-image-select-rectangle image CHANNEL-OP-REPLACE x y w h)
    (plug-in-patchwerk-fill RUN-WITH-LAST-VALS image drawable "" "")
    (gimp-file-save RUN-NONINTERACTIVE image drawable out out)
    (gimp-image-delete image)))

; A feathered ellipse, filled once by the plug-in and once by GIMP's own
; pattern fill with the GIMP pattern gimp-pattern, saved as two files.
(define (pw-feathered in ours theirs x y w h feather collection pattern gimp-pattern)
  (define (fill-with how out)
    (let* ((image (car (gimp-file-load RUN-NONINTERACTIVE in in)))
           (drawable (car (gimp-image-get-active-drawable image))))
      (gimp-image-select-ellipse image CHANNEL-OP-REPLACE x y w h)
      (gimp-selection-feather image feather)
      (how image drawable)
      (gimp-file-save RUN-NONINTERACTIVE image drawable out out)
      (gimp-image-delete image)))
  (fill-with (lambda (image drawable)
               (plug-in-patchwerk-fill RUN-NONINTERACTIVE image drawable collection pattern))
             ours)
  (fill-with (lambda (image drawable)
               (gimp-context-set-pattern gimp-pattern)
               (gimp-drawable-edit-fill drawable FILL-PATTERN))
             theirs))

; The plug-in on an indexed copy of the image; its error ends the batch
; command, and the message names the mode.
(define (pw-fill-indexed in collection pattern)
  (let* ((image (car (gimp-file-load RUN-NONINTERACTIVE in in)))
         (drawable (car (gimp-image-get-active-drawable image))))
    (gimp-image-convert-indexed image CONVERT-DITHER-NONE CONVERT-PALETTE-GENERATE 16 FALSE FALSE "")
    (plug-in-patchwerk-fill RUN-NONINTERACTIVE image drawable collection pattern)))
