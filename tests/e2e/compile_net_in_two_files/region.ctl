include rules.cfg
make region 2:24
segment region 24 REGION24.SEG
segment net 240 NET240.SEG
segment net 241 NET241.SEG
