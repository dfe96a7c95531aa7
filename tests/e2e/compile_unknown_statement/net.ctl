include rules.cfg
make net 2:5020
segment net 5020 NET5020.SEG
segmnet hub 100 HUB100.SEG
