include rules.cfg
make net 2:5020
segment net 5020 NET5020.SEG
segment hub 100 HUB100.SEG
segment hub 200 HUB200.SEG
