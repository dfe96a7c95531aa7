include rules.cfg
make net 2:5020
on_fault 103 drop
segment net 5020 NET5020.SEG
