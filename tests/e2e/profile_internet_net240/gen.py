# SPDX-License-Identifier: MIT
# A segment of net 2:240 with the faults today's lists have in their Internet
# part, their phones and their coordinator flags planted in it, checked with
# the shipped FidoNet configuration. Each entry is written with the reports
# it must get, as read from the format (RFC 1123, RFC 1918, RFC 6761,
# FTS-5001, the zone's country codes), not from the program; the entries at
# the end are written correctly and get none. The header's check value is
# computed here (CRC-16, XMODEM, over the lines after it with CR LF).

ADDRESS = "2:240/{}"
E, W = "error", "warning"
HOST_CHARS = "has \"_\", where a host name has letters, digits, '-' and '.' only"
DNS = ("{f} without an address: no INA, none in the flag, and the system name {s} is no host name; "
       "only the network's DNS can find the node, as f{n}.n240.z2.binkp.net")
PLACEHOLDER = "phone {}: a placeholder, no phone: write -Unpublished-"
UNREACHABLE = "no one on the Internet can reach it"

# (entry, [(severity, code, reason)]); a comment line has no reports. A
# coordinator's report names the line of the first holder, filled in below.
ROWS = [
    ("Host,240,Net_240,Hamburg,Hanna_Host,49-40-555-0240,33600,CM,XA,V34,IBN,INA:n240.fido-hh.de", []),
    (";S Host names and IPv4 addresses", []),
    (",1,Kennmer_BBS,Hamburg,Karl_Kennmer,-Unpublished-,300,CM,IBN,INA:bbs_kennmer_net",
     [(E, 103, "flag INA:bbs_kennmer_net: host name bbs_kennmer_net " + HOST_CHARS)]),
    (",2,Darktech,Hamburg,Nils_Dark,-Unpublished-,300,CM,IBN:nnl_darktech_org",
     [(E, 103, "flag IBN:nnl_darktech_org: host name nnl_darktech_org " + HOST_CHARS)]),
    (",3,Dotless,Hamburg,Dora_Dot,-Unpublished-,300,CM,IBN,INA:bbsdotless",
     [(E, 103, "flag INA:bbsdotless: host name bbsdotless: no dot")]),
    (",4,Quad_Too_Large,Hamburg,Quentin_Quad,-Unpublished-,300,CM,IBN,INA:999.1.2.3",
     [(E, 103, "flag INA:999.1.2.3: IPv4 address 999.1.2.3: a number above 255")]),
    (";S Addresses no one on the Internet can reach: warnings", []),
    (",5,Private_LAN,Hamburg,Paula_Private,-Unpublished-,300,CM,IBN,INA:192.168.1.20",
     [(W, 113, "flag INA:192.168.1.20: 192.168.1.20 is a private-use address (192.168.0.0/16, RFC 1918): "
       + UNREACHABLE)]),
    (",6,Loopback,Hamburg,Lars_Loop,-Unpublished-,300,CM,IBN,INA:localhost",
     [(W, 113, "flag INA:localhost: localhost is a loopback address (.localhost, RFC 6761): " + UNREACHABLE)]),
    (",7,Overlay,Hamburg,Olaf_Overlay,-Unpublished-,300,CM,IBN,INA:bbs.dn42",
     [(W, 113, "flag INA:bbs.dn42: bbs.dn42 is a name of an overlay network (.dn42, the dn42 registry): "
       "only that network reaches it (overlay_domain accepts it)")]),
    (";S Ports", []),
    (",8,Port_Too_Large,Hamburg,Peter_Port,-Unpublished-,300,CM,INA:bbs8.fido-hh.de,IBN:99999",
     [(E, 103, "flag IBN:99999: port 99999: above 65535")]),
    (",9,Port_Zero,Hamburg,Nora_Null,-Unpublished-,300,CM,INA:bbs9.fido-hh.de,IBN:0",
     [(E, 103, "flag IBN:0: port 0: no service listens on it")]),
    (";S E-mail addresses", []),
    (",10,Mail_No_At,Hamburg,Mia_Mail,-Unpublished-,300,CM,IBN,INA:bbs10.fido-hh.de,IEM:sysop.fido-hh.de",
     [(E, 103, "flag IEM:sysop.fido-hh.de: e-mail address sysop.fido-hh.de: no '@'")]),
    (",11,Mail_Dot_For_At,Hamburg,Max_Mail,-Unpublished-,300,EMA:mva2005.bk.ru",
     [(E, 103, "flag EMA:mva2005.bk.ru: e-mail address mva2005.bk.ru: no '@'")]),
    (";S No address anywhere: warnings, binkp.net may know the node", []),
    (",12,Green_Hell,Hamburg,Andrey_Green,-Unpublished-,300,MO,CM,IBN",
     [(W, 110, DNS.format(f="IBN", s="Green_Hell", n=12))]),
    (",13,Sumy_Net,Hamburg,Vlad_Sumy,-Unpublished-,300,MO,CM,IBN,IFC",
     [(W, 110, DNS.format(f="IBN", s="Sumy_Net", n=13))]),
    (",14,Port_Only,Hamburg,Ida_Ifc,-Unpublished-,300,CM,IFC:60177",
     [(W, 110, DNS.format(f="IFC", s="Port_Only", n=14))]),
    (";S System names under the node domains", []),
    ("Pvt,28,f45.n240.z2.fidonet.net,Hamburg,Sergey_Pvt,-Unpublished-,300,CM,MO,IBN",
     [(E, 102, "system name f45.n240.z2.fidonet.net names node 2:240/45")]),
    ("Pvt,45,f45.n240.z2.fidonet.net,Hamburg,Dimitri_Pvt,-Unpublished-,300,CM,MO,IBN", []),
    (",46,f46.n240.z2.binkp.net,Hamburg,Bert_Binkp,-Unpublished-,300,CM,IBN", []),
    (";S Phones", []),
    (",30,New_Node,Hamburg,Nina_New,000-0-0-0-0,300,CM,IBN,INA:bbs30.fido-hh.de",
     [(E, 102, PLACEHOLDER.format("000-0-0-0-0"))]),
    (",31,Old_Placeholder,Hamburg,Otto_Old,00-00-000000,300,CM,IBN,INA:bbs31.fido-hh.de",
     [(E, 106, PLACEHOLDER.format("00-00-000000"))]),
    (",32,Dialled,Hamburg,Dirk_Dial,49-40-555-0032,33600,CM,V34,IBN,INA:bbs32.fido-hh.de", []),
    (";S Coordinator flags", []),
    (",20,Echo_One,Hamburg,Erik_Echo,-Unpublished-,300,CM,IBN,INA:echo20.fido-hh.de,U,NEC", []),
    (",21,Echo_Two,Hamburg,Olga_Other,-Unpublished-,300,CM,IBN,INA:echo21.fido-hh.de,U,NEC",
     [(E, 107, "NEC twice in net 2:240: on 2:240/20 (line {20}) and on 2:240/21")]),
    (",22,Echo_Again,Hamburg,Erik_Echo,-Unpublished-,300,CM,IBN,INA:echo22.fido-hh.de,U,NEC", []),
    (",23,Zone_Echo,Hamburg,Zora_Zone,-Unpublished-,300,CM,IBN,INA:zec23.fido-hh.de,U,ZEC", []),
    (",24,Zone_Echo_Two,Hamburg,Zeno_Zwei,-Unpublished-,300,CM,IBN,INA:zec24.fido-hh.de,ZEC",
     [(E, 107, "ZEC twice in zone 2: on 2:240/23 (line {23}) and on 2:240/24")]),
    (";S Written as the standard writes them", []),
    (",40,IPv6_BBS,Hamburg,Ivo_Six,-Unpublished-,300,CM,IBN:[2a01:4f8:c0c:1::1]:24555", []),
    (",41,IPv4_BBS,Hamburg,Vera_Four,-Unpublished-,300,CM,IBN:81.169.145.1,ITN:81.169.145.1:2323", []),
    (",42,Mail_BBS,Hamburg,Mara_Mail,-Unpublished-,300,IMI,IEM:sysop@bbs42.fido-hh.de", []),
]


def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = (crc << 1 ^ 0x1021 if crc & 0x8000 else crc << 1) & 0xFFFF
    return crc


lines = [entry for entry, _ in ROWS]
body = "".join(line + "\r\n" for line in lines).encode("ascii")
header = ";A Net 240 segment for Friday, March 7, 2025 -- Day number 066 : %05d" % crc16(body)
open("net240.ndl", "wb").write(header.encode("ascii") + b"\r\n" + body + b"\x1a")

line_of = {}  # node number -> line in the file
for number, entry in enumerate(lines, 2):
    fields = entry.split(",")
    if not entry.startswith(";") and fields[1].isdigit():
        line_of[int(fields[1])] = number
out = []
for number, (entry, reports) in enumerate(ROWS, 2):
    if not reports:
        continue
    node = 0 if entry.startswith("Host,") else entry.split(",")[1]
    for severity, code, reason in reports:
        reason = reason.replace("{20}", str(line_of[20])).replace("{23}", str(line_of[23]))
        out.append("net240.ndl:%d: %s %d: %s [%s]\n" % (number, severity, code, reason, ADDRESS.format(node)))
open("expected.stdout", "w").write("".join(out))
open("expected.stderr", "w").write("")
open("expected.status", "w").write("1\n")
open("args", "w").write("-f\ngnu\n--segment\nnet:2:240\nnet240.ndl\n")
