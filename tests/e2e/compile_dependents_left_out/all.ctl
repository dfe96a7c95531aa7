include rules.cfg
make composite
name FidoNet
segment zone 1 ZONE1.SEG
segment zone 2 ZONE2.SEG
segment region 24 REGION24.SEG
segment zone 3 ZONE3.SEG
