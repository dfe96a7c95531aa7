include rules.cfg
make net 2:5020
copyright text/copyright.txt
prolog text/prolog.txt
epilog text/epilog.txt
comments keep
segment net 5020 NET5020.SEG
segment hub 100 HUB100.SEG
