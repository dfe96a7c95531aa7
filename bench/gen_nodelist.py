#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Synthesises a large, realistic FidoNet nodelist for the benchmarks, and the
configuration that goes with it.

The list is a history of weekly editions of one synthetic network: Zone, Region,
Host and Hub lines with their nodes, comment blocks, CR LF line ends, one
Ctrl-Z at the very end. Every edition changes a few nodes, so the file is not
the same block repeated. The shapes (keywords, flag mix and order, phones,
baud rates, net sizes) follow three eras of published lists, the dial-up list
of the late eighties, the mixed lists around 2010 and the Internet-era lists
of today; the distributions are written into this file, so it needs nothing
but Python at run time. No line of a real list is copied: names, numbers and
host names are made up from small word lists.

A share of the entries is made faulty on purpose (bad keyword, blank in a name,
bad phone, unknown flag, flag with "+", implied flag listed as well, Pvt entry
that the configuration does not allow, ...), on top of what real lists carry
anyway ("-Unpublished-" on ordinary entries, a trailing comma).

The output depends only on the seed and the world options: the first N lines
are the same whatever --lines says, so a 1,000-line file is the start of the
1,000,000-line one, and the configuration is the same for both.

  gen_nodelist.py --lines 1000000 --out big.ndl --config Orvek.cfg
"""

import argparse
import os
import random
import sys

# --------------------------------------------------------------------------
# World layout: zones, their regions and the countries that the regions cover.
# Each country: code, city-code lengths, subscriber-number lengths, a few
# city names. The numbers are made up; only their shapes follow real lists.

COUNTRIES = {
    'US': ('1', [3], [7], ['Fresno', 'Aptos', 'Reno', 'Denver', 'Phoenix', 'Tulsa', 'Omaha',
                           'Boise', 'Austin', 'Dayton', 'Salem', 'Macon', 'Toledo', 'Provo']),
    'CA': ('1', [3], [7], ['Toronto', 'Ottawa', 'Regina', 'Halifax', 'Calgary', 'Quebec']),
    'DE': ('49', [2, 3, 4], [6, 7], ['Berlin', 'Hamburg', 'Koeln', 'Mainz', 'Kassel', 'Bonn',
                                     'Essen', 'Ulm', 'Trier', 'Jena']),
    'RU': ('7', [3, 4], [6, 7], ['Moscow', 'Tomsk', 'Kazan', 'Samara', 'Perm', 'Omsk', 'Tver']),
    'UA': ('380', [2, 3, 4], [5, 6, 7], ['Donetsk', 'Kiev', 'Odessa', 'Lviv', 'Kharkov']),
    'BY': ('375', [2, 3], [6, 7], ['Minsk', 'Gomel', 'Brest', 'Vitebsk']),
    'NL': ('31', [2, 3], [6, 7], ['Utrecht', 'Leiden', 'Delft', 'Breda', 'Zwolle']),
    'UK': ('44', [3, 4], [6, 7], ['Leeds', 'York', 'Bath', 'Derby', 'Hull', 'Essex']),
    'SE': ('46', [1, 2, 3], [6, 7], ['Saeve', 'Lund', 'Umea', 'Gavle']),
    'FI': ('358', [1, 2], [5, 6, 7], ['Espoo', 'Lahti', 'Kotka', 'Oulu', 'Vantaa']),
    'IT': ('39', [2, 3], [6, 7], ['Roma', 'Milano', 'Torino', 'Bologna', 'Pisa']),
    'AU': ('61', [1], [8], ['Sydney', 'Perth', 'Hobart', 'Darwin', 'Cairns']),
    'NZ': ('64', [1], [7], ['Auckland', 'Nelson', 'Napier']),
    'TW': ('886', [1, 2], [7], ['Taipei', 'Tainan', 'Keelung']),
    'HK': ('852', [1], [7], ['Kowloon', 'Shatin']),
    'AR': ('54', [1, 2, 3], [6, 7], ['Rosario', 'Cordoba', 'Mendoza', 'Salta']),
    'BR': ('55', [2], [7], ['Santos', 'Recife', 'Curitiba']),
    'ZA': ('27', [2], [7], ['Durban', 'Pretoria']),
}

# Zone number, name, [(region number, country), ...]. Region numbers are
# distinct across zones, and nets are numbered from 100 upwards, so every
# network number in the list names one network only.
ZONES = [
    (1, 'North_America', [(10, 'US'), (11, 'US'), (12, 'CA'), (13, 'US'), (14, 'US'),
                          (15, 'US'), (16, 'US'), (17, 'US'), (18, 'US'), (19, 'US')]),
    (2, 'Europe', [(20, 'SE'), (22, 'FI'), (24, 'DE'), (25, 'UK'), (28, 'NL'), (33, 'IT'),
                   (45, 'BY'), (46, 'UA'), (50, 'RU'), (29, 'DE')]),
    (3, 'Asia_Pacific', [(55, 'AU'), (56, 'NZ'), (57, 'TW'), (58, 'HK')]),
    (4, 'Latin_America', [(80, 'AR'), (81, 'BR'), (85, 'AR')]),
    (5, 'Africa', [(51, 'ZA')]),
]

# Share of the nets of each region in each era.
ERA_WEIGHTS = (('old', 0.25), ('mid', 0.50), ('new', 0.25))

# --------------------------------------------------------------------------
# Words for names. Made up or generic; underscores stand for blanks.

ADJ = ['Silent', 'Blue', 'Dark', 'Lost', 'Iron', 'Lucky', 'Quiet', 'Rusty', 'Golden', 'Wild',
       'Frozen', 'Electric', 'Hidden', 'Northern', 'Crystal', 'Digital', 'Velvet', 'Binary',
       'Midnight', 'Old', 'Red', 'Green', 'Cosmic', 'Little', 'Grand']
NOUN = ['Harbor', 'Castle', 'Station', 'Realm', 'Garden', 'Tower', 'Bridge', 'Valley', 'Outpost',
        'Lair', 'Forge', 'Library', 'Lighthouse', 'Depot', 'Cellar', 'Orbit', 'Board', 'Den',
        'Haven', 'Junction', 'Workshop', 'Archive', 'Nest', 'Cave', 'Mill', 'Point', 'Shack']
FIRST = ['Alex', 'Igor', 'Mika', 'Ward', 'Jan', 'Peter', 'Olga', 'Sergey', 'Ken', 'Lloyd',
         'Ruth', 'Bjorn', 'Tommi', 'Anna', 'Marco', 'Nick', 'Dmitry', 'Henk', 'Vince', 'Paul',
         'Jukka', 'Ray', 'Steve', 'Maria', 'Oleg', 'Ivan', 'Rob', 'Kurt', 'Tom', 'Eva']
LAST = ['Miller', 'Kovalenko', 'Jansen', 'Berg', 'Koivu', 'Rossi', 'Smith', 'Petrov', 'Walker',
        'Hughes', 'Novak', 'Lindqvist', 'Moreau', 'Fischer', 'Baker', 'Sokolov', 'Visser',
        'Keller', 'Grant', 'Romero', 'Sanders', 'Holm', 'Vogel', 'Pike', 'Marsh', 'Quinn']
TLD = ['net', 'org', 'com', 'de', 'ru', 'nl', 'fi', 'ca', 'com.ar', 'org.ua', 'co.uk']
HOSTWORD = ['bbs', 'fido', 'binkp', 'node', 'mail', 'ftn', 'gate']
REGION_ABBR = {'US': ['CA', 'NV', 'AZ', 'CO', 'TX', 'OH', 'GA', 'NY', 'WI', 'OR'],
               'CA': ['ON', 'QC', 'AB', 'SK', 'NS'], 'AU': ['NSW', 'WA', 'TAS', 'QLD']}
COUNTRY_WORD = {'DE': 'Germany', 'RU': 'Russia', 'UA': 'Ukraine', 'BY': 'Belarus',
                'NL': 'Netherlands', 'UK': 'UK', 'SE': 'Sweden', 'FI': 'Finland', 'IT': 'Italy',
                'NZ': 'NZ', 'TW': 'Taiwan', 'HK': 'HK', 'AR': 'Argentina', 'BR': 'Brazil',
                'ZA': 'SA'}

# --------------------------------------------------------------------------
# Flags by era. A node draws from each group; the groups are written in one
# of a few real orders. Within a group "kit" choices are exclusive, so that a
# clean entry never lists a flag that another one of its flags implies.

# Modem kits: (weight, flags, baud choices).
MODEM_KITS = {
    'old': [(0.27, ['HST'], [9600]), (0.05, ['HST', 'V32'], [9600]),
            (0.08, ['V22'], [1200, 2400]), (0.04, ['V21', 'V22'], [1200, 2400]),
            (0.04, ['V32'], [9600]), (0.03, ['V32', 'MNP'], [9600]),
            (0.025, ['PEP'], [9600]), (0.01, ['H96'], [9600]),
            (0.45, [], [2400, 2400, 2400, 1200])],
    'mid': [(0.22, ['V34', 'V42B'], [33600, 9600, 9600]), (0.09, ['V34'], [9600, 33600]),
            (0.05, ['V34', 'VFC', 'V42B'], [9600, 28800]), (0.10, ['V32B', 'V42B'], [9600]),
            (0.02, ['V32B'], [9600]), (0.04, ['V34', 'V32T', 'V42B'], [9600]),
            (0.04, ['H16', 'V34'], [9600]), (0.025, ['ZYX'], [9600, 14400, 16800, 19200]),
            (0.015, ['ZYX', 'V34'], [9600]), (0.02, ['V90C', 'V42B'], [33600]),
            (0.01, ['V90S'], [33600]), (0.015, ['X75'], [9600]),
            (0.01, ['V110H', 'X75'], [9600]), (0.005, ['V120H', 'X75'], [9600]),
            (0.02, ['V34', 'X75', 'V42B'], [9600, 33600]), (0.012, ['Z19', 'V34'], [9600]),
            (0.012, ['V32'], [9600]), (0.008, ['X2C', 'V42B'], [33600]),
            (0.24, [], [300])],
    'new': [(0.05, ['V34', 'V42B'], [33600, 9600]), (0.03, ['V34'], [33600, 9600]),
            (0.02, ['V32B', 'V42B'], [9600]), (0.01, ['V34', 'X75'], [9600]),
            (0.89, [], [300, 300, 300, 300, 9600])],
}

# Exclusive file-request flag: (weight, flag); the rest of the weight is none.
FILE_REQ = {
    'old': [(0.28, 'XA'), (0.115, 'XR'), (0.11, 'XB'), (0.074, 'XP'), (0.03, 'XW')],
    'mid': [(0.33, 'XX'), (0.29, 'XA'), (0.03, 'XW'), (0.01, 'XB')],
    'new': [(0.15, 'XA'), (0.13, 'XX'), (0.03, 'XW')],
}

# Independent flags: (probability, flag or generator name).
OPERATING = {
    'old': [(0.76, 'CM'), (0.05, 'MO'), (0.002, 'MN')],
    'mid': [(0.45, 'CM'), (0.52, 'MO'), (0.07, 'LO'), (0.03, 'MN')],
    'new': [(0.85, 'CM'), (0.25, 'MO'), (0.02, 'LO')],
}
INTERNET = {
    'old': [],
    'mid': [(0.20, '@INA'), (0.30, 'IBN'), (0.045, '@IBN'), (0.045, 'ITN'), (0.015, '@ITN'),
            (0.065, 'IFC'), (0.02, 'IFT'), (0.02, '@IEM'), (0.015, 'IMI'), (0.005, 'IUC'),
            (0.02, 'PING'), (0.005, 'IVM'), (0.005, 'TRACE')],
    'new': [(0.80, '@INA'), (0.72, 'IBN'), (0.13, '@IBN'), (0.07, 'ITN'), (0.05, '@ITN'),
            (0.08, 'IFC'), (0.04, 'IFT'), (0.035, '@IMI'), (0.035, '@IEM'), (0.03, 'IMI'),
            (0.09, 'PING'), (0.04, 'TRACE'), (0.014, 'IVM')],
}
# Mail-period flags; only on entries without CM.
MAIL_PERIOD = {
    'old': [(0.05, '#02'), (0.02, '#09'), (0.015, '!02')],
    'mid': [(0.12, '#20'), (0.04, '!20'), (0.03, '#18'), (0.02, '#01'), (0.01, '#02')],
    'new': [(0.01, '#02')],
}
# Online-time flags for entries without CM: y and z on the half-hour grid.
TIME_LETTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXabcdefghijklmnopqrstuvwx'
# User flags after the lone U.
USER_FLAG_P = {'old': 0.03, 'mid': 0.35, 'new': 0.11}
USER_FLAGS = [(0.30, 'ENC'), (0.12, 'NPK'), (0.11, 'NEC'), (0.09, 'NC'), (0.25, '@T'),
              (0.03, 'CDP'), (0.03, 'REC'), (0.03, 'SDS'), (0.02, 'RPK'), (0.02, 'SMH')]
# Lower-case spellings that real lists use beside V42B and V32B.
LOWER_SPELLING = {'V42B': 'V42b', 'V32B': 'V32b'}
# Rare flags of the dial-up era that our flag syntax refuses ("/" in them).
OLD_ODD_FLAGS = ['CT3/4', 'CT1/3/4', 'CT3']
TRAILING_COMMA_P = {'old': 0.09, 'mid': 0.004, 'new': 0.001}
UNPUBLISHED_P = {'old': 0.01, 'mid': 0.12, 'new': 0.85}
IP_PLACEHOLDER_P = {'old': 0.0, 'mid': 0.12, 'new': 0.03}

# Keyword shares among the members of a net (Host and Hub lines are made by
# the structure).
MEMBER_KEYWORDS = [(0.08, 'Pvt'), (0.035, 'Hold'), (0.03, 'Down')]

# --------------------------------------------------------------------------
# Faults put into a share of the entries on purpose: (weight, kind).
FAULTS = [
    (3, 'bad_prefix'), (3, 'blank_in_name'), (3, 'bad_phone'), (2, 'foreign_phone'),
    (3, 'unknown_flag'), (3, 'plus_flag'), (1, 'bad_char_flag'), (4, 'implied_flag'),
    (3, 'illegal_pvt'), (2, 'bad_number'), (2, 'bad_baud'), (1, 'short_line'),
    (1, 'long_line'),
]
BAD_PREFIXES = ['Point', 'HUB', 'hold', ' Hub', 'Pvt ', 'Dwn', 'Host2', 'Boss']
BAD_PHONES = ['1-800-CALL-NOW', '-unpublished-', '+49-30-2287714', 'Unpublished',
              '49 30 2287714', 'n/a', '7-095-123x456', '-Unpublished']
UNKNOWN_FLAGS = ['V99', 'XQ', 'IPV6', 'BINKP', 'K56', 'VX', 'INO6', 'HSTV', 'ISDNX', 'NOFREQ',
                 'V32bis', 'XXX']
PLUS_FLAGS = ['V32+', 'MNP+', 'V34+', 'HST+V32', 'ZYX+']
BAD_CHAR_FLAGS = ['CT3/4', 'IBN:[2001:db8::1]', 'V.FC', 'INA:bbs.example.net/24554', 'XA%']
# (flag already present or added, flag it implies): listing both breaks a rule.
IMPLIED_PAIRS = [('V34', 'V32B'), ('V42B', 'MNP'), ('XA', 'XX'), ('HST', 'MNP'),
                 ('CM', 'ICM'), ('ZYX', 'V42B'), ('V32B', 'V32'), ('H16', 'HST'),
                 ('V90C', 'V34'), ('XB', 'XR')]

# The domain of the checker's host-name rule for private CM entries: a Pvt
# entry with CM whose system name is f<node>.n<net>.z<zone>.fidonet.org is
# legal without a legal_pvt statement.
PVT_HOST_DOMAIN = 'fidonet.org'
PVT_HOST_NAME_P = 0.3

# The prologue of an edition; the day number and date are filled in.
PROLOGUE = [
    ';A FidoNet Nodelist for {weekday}, {date} -- Day number {day:03d} : {crc:05d}',
    ';A',
    ';A The FidoNet NodeList, a listing of the systems within FidoNet.',
    ';A',
    ';A  .. This list is put together from the segments of the zones,',
    ';A     regions and nets named below, once a week.',
    ';A',
    ';S',
    ';S  Please send corrections to your network coordinator, not to the',
    ';S  zone office; they are folded into the next weekly segment.',
    ';S',
    ';S      +----------------------------------------------------------+',
    ';S      |  Files available by request at the zone office            |',
    ';S      |  NODELIST   the newest list                              |',
    ';S      |  NODEDIFF   the difference to the last list              |',
    ';S      +----------------------------------------------------------+',
    ';S',
    ';S  How to read an entry: keyword, number, system name, location,',
    ';S  sysop name, phone, baud rate, flags. An underscore stands for a',
    ';S  blank. "-Unpublished-" means the system takes no calls by phone.',
    ';S',
    ';S  Flags of this list:',
    ';S    CM   takes mail around the clock      MO   mail only',
    ';S    XA   file and update requests         XX   WaZOO requests only',
    ';S    V34  ITU-T V.34 modem                 V42B V.42bis compression',
    ';S    IBN  binkp over TCP/IP                INA  address for the Internet flags',
    ';S    ITN  telnet                           IFC  raw ifcico over TCP/IP',
    ';S    U    user flags follow                ENC  takes encrypted mail',
    ';S',
    ';S  Zone mail hours (UTC):',
    ';S    Zone 1  09:00-10:00      Zone 2  02:30-03:30',
    ';S    Zone 3  18:00-19:00      Zone 4  08:00-09:00',
    ';S    Zone 5  01:00-02:00',
    ';S',
    ';S  Weekly segments are due at the zone office by Thursday 12:00 UTC.',
    ';S  Late segments are carried over unchanged from the last week.',
    ';S',
    ';U  Callers: this list names mail systems, many of them also open to',
    ';U  users. Call only the systems that do not fly MO.',
    ';U',
    ';F',
    ';',
]
REGION_COMMENTS = [
    ';S  Region {num}: segment kept by the regional coordinator.',
    ';S  Nets of this region route through the region hub unless flagged CM.',
]
WEEKDAYS = ['Friday']
MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August',
          'September', 'October', 'November', 'December']
MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]

# --------------------------------------------------------------------------


def weighted(rng, table):
    """Draws one value of a (weight, value) table."""
    total = sum(w for w, _ in table)
    x = rng.random() * total
    for w, v in table:
        x -= w
        if x < 0:
            return v
    return table[-1][1]


def maybe_weighted(rng, table):
    """Like weighted, but the weights are probabilities and the rest is None."""
    x = rng.random()
    for w, v in table:
        x -= w
        if x < 0:
            return v
    return None


class Net:
    """One network: its number, its phone plan and its entries."""

    def __init__(self, number, zone, country, era):
        self.number = number
        self.zone = zone
        self.country = country
        self.era = era
        self.entries = []       # dicts, in list order; the first is the Host line
        self.cities = []        # (city code, city name)
        self.sublen = 7
        self.any_length = False  # numbers of this net vary in length
        self.legal_pvt = set()
        self.abbr = None         # state or province written after the town


class World:
    """The zones, regions and nets of the synthetic network, built once from
    the seed, and the editions written from it."""

    def __init__(self, seed, nets_per_region, net_size):
        self.rng = random.Random(seed)
        self.nets_per_region = nets_per_region
        self.net_size = net_size
        self.nets = []
        self.layout = []   # ('zone', number, entry) / ('region', number, entry, country) / ('net', Net)
        self.region_country = {}
        self.zone_country = {}
        self.build()

    # ---- names and numbers --------------------------------------------------

    def host_name(self, net=None, node=None):
        rng = self.rng
        r = rng.random()
        if r < 0.15:
            return '%d.%d.%d.%d' % (rng.randint(24, 223), rng.randint(0, 255),
                                    rng.randint(0, 255), rng.randint(1, 254))
        if r < 0.25 and net is not None:
            return 'f%d.n%d.z%d.%s.%s' % (node or 1, net.number, net.zone,
                                          rng.choice(HOSTWORD), rng.choice(TLD))
        word = (rng.choice(ADJ) + rng.choice(NOUN)).lower()
        if rng.random() < 0.5:
            return '%s.%s.%s' % (rng.choice(HOSTWORD), word, rng.choice(TLD))
        return '%s.%s' % (word, rng.choice(TLD))

    def system_name(self, net, node):
        rng = self.rng
        r = rng.random()
        if net.era == 'new' and r < 0.25:
            return self.host_name(net, node)
        if r < 0.35:
            return '%s_%s_BBS' % (rng.choice(ADJ), rng.choice(NOUN))
        if r < 0.55:
            return 'The_%s_%s' % (rng.choice(ADJ), rng.choice(NOUN))
        if r < 0.7:
            return "%s's_%s" % (rng.choice(FIRST), rng.choice(NOUN))
        if r < 0.85:
            return '%s_%s' % (rng.choice(NOUN), rng.choice(['Station', 'Online', 'Point', 'II']))
        return rng.choice(ADJ) + rng.choice(NOUN) + rng.choice(['', '_BBS', '.BBS', '!'])

    def location(self, net, city):
        rng = self.rng
        if net.abbr:
            return '%s_%s' % (city, net.abbr)
        if rng.random() < 0.6:
            return '%s_%s' % (city, COUNTRY_WORD[net.country])
        return city

    def sysop(self):
        rng = self.rng
        first, last = rng.choice(FIRST), rng.choice(LAST)
        r = rng.random()
        if r < 0.08:
            return '%s_%s._%s' % (first, rng.choice('ABCDEFGHJKLMNPRSTVW'), last)
        if r < 0.10:
            return '%s_%s' % (first, last.replace('o', '{', 1))  # old 7-bit umlauts
        return '%s_%s' % (first, last)

    def digits(self, n):
        rng = self.rng
        return str(rng.randint(1, 9)) + ''.join(rng.choice('0123456789') for _ in range(n - 1))

    def phone(self, net, city_code):
        """A published phone in the plan of the net: country-city-number."""
        rng = self.rng
        cc = COUNTRIES[net.country][0]
        sublen = net.sublen + (rng.choice((-1, 0, 0, 1)) if net.any_length else 0)
        sub = self.digits(sublen)
        if cc == '1':
            sub = sub[:3] + '-' + sub[3:]
        elif rng.random() < 0.12 and sublen >= 6:
            sub = sub[:3] + '-' + sub[3:]
        return '%s-%s-%s' % (cc, city_code, sub)

    # ---- flags --------------------------------------------------------------

    def inet_flag(self, kind, net, node):
        rng = self.rng
        if kind == '@INA':
            return 'INA:' + self.host_name(net, node)
        if kind == '@IBN':
            return 'IBN:' + rng.choice([str(rng.choice((24555, 24553, 2030, 200))),
                                        self.host_name(net, node)])
        if kind == '@ITN':
            return 'ITN:' + str(rng.choice((60177, 2323, 24, 8023)))
        if kind in ('@IEM', '@IMI'):
            return '%s:%s@%s' % (kind[1:], rng.choice(FIRST).lower(),
                                 self.host_name(net, node))
        return kind

    def time_flag(self):
        rng = self.rng
        return 'T' + rng.choice(TIME_LETTERS) + rng.choice(TIME_LETTERS)

    def flags(self, net, node):
        """The flag fields of one clean entry, and its baud rate."""
        rng = self.rng
        era = net.era
        modem, bauds = weighted(rng, [(w, (f, b)) for w, f, b in MODEM_KITS[era]])
        modem = [LOWER_SPELLING.get(f, f) if rng.random() < 0.08 else f for f in modem]
        baud = rng.choice(bauds)
        op = [f for p, f in OPERATING[era] if rng.random() < p]
        cm = 'CM' in op
        if not cm and era != 'old' and rng.random() < 0.06:
            op.append('ICM')
        freq = maybe_weighted(rng, FILE_REQ[era])
        freq = [freq] if freq else []
        period = []
        if not cm:
            period = [f for p, f in MAIL_PERIOD[era] if rng.random() < p]
            if era == 'mid' and rng.random() < 0.03:
                period.append(self.time_flag())
        inet = [self.inet_flag(f, net, node) for p, f in INTERNET[era] if rng.random() < p]
        if inet and modem == [] and baud != 300:
            baud = 300
        odd = [rng.choice(OLD_ODD_FLAGS)] if era == 'old' and rng.random() < 0.006 else []
        user = []
        if rng.random() < USER_FLAG_P[era]:
            user = ['U']
            for _ in range(rng.choice((1, 1, 1, 2))):
                f = weighted(rng, USER_FLAGS)
                if f == '@T':
                    if cm:
                        continue
                    f = self.time_flag()
                if f not in user:
                    user.append(f)
            if user == ['U']:
                user = []
        elif era != 'new' and rng.random() < 0.004:
            user = [rng.choice(['UNEC', 'USDS', 'UNC'])]   # old style, U joined to the flag
        r = rng.random()
        if r < 0.65:
            out = modem + op + freq + period + inet + odd
        elif r < 0.85:
            out = op + freq + modem + period + inet + odd
        else:
            out = op + modem + freq + inet + period + odd
        out += user
        if rng.random() < TRAILING_COMMA_P[era]:
            out.append('')
        return out, baud

    # ---- structure ----------------------------------------------------------

    def entry(self, net, keyword, number):
        rng = self.rng
        city_code, city = rng.choice(net.cities)
        is_pvt = keyword == 'Pvt'
        flags, baud = self.flags(net, number)
        if is_pvt or rng.random() < UNPUBLISHED_P[net.era]:
            phone = '-Unpublished-'
        elif rng.random() < IP_PLACEHOLDER_P[net.era] and baud == 300:
            phone = rng.choice(('000-0-0-0-0', '00-00-000000'))
        else:
            phone = self.phone(net, city_code)
        return {'kw': keyword, 'num': number, 'sys': self.system_name(net, number),
                'loc': self.location(net, city), 'sysop': self.sysop(), 'phone': phone,
                'baud': baud, 'flags': flags}

    def build_net(self, number, zone, country):
        rng = self.rng
        net = Net(number, zone, country, weighted(rng, [(w, e) for e, w in ERA_WEIGHTS]))
        cc, city_lens, sub_lens, cities = COUNTRIES[country]
        clen = rng.choice(city_lens)
        for _ in range(rng.choice((1, 1, 2, 2, 3))):
            code = self.digits(clen) if clen > 1 else str(rng.randint(2, 9))
            if country in ('RU', 'IT', 'UA') and clen > 2 and rng.random() < 0.3:
                code = '0' + code[1:]
            net.cities.append((code, rng.choice(cities)))
        if country in REGION_ABBR:
            net.abbr = rng.choice(REGION_ABBR[country])
        net.sublen = rng.choice(sub_lens)
        net.any_length = rng.random() < 0.15
        size = max(1, min(400, int(rng.lognormvariate(self.net_size, 0.9))))
        host = self.entry(net, 'Host', number)
        net.entries.append(host)
        used = set()
        nhubs = 0 if size < 8 else rng.randint(1, 1 + size // 25)
        hub_numbers = sorted(rng.sample(range(1, 10), nhubs)) if nhubs else []
        hub_numbers = [h * 100 for h in hub_numbers]
        used.update(hub_numbers)
        groups = [[] for _ in range(nhubs + 1)]   # group 0: members before any hub
        for _ in range(size - 1 - nhubs):
            n = rng.randint(1, 999 if size > 60 else 299)
            while n in used:
                n = rng.randint(1, 3000)
            used.add(n)
            groups[rng.randrange(nhubs + 1) if nhubs else 0].append(n)
        for i, members in enumerate(groups):
            if i > 0:
                net.entries.append(self.entry(net, 'Hub', hub_numbers[i - 1]))
            for n in sorted(members):
                kw = maybe_weighted(rng, MEMBER_KEYWORDS) or ''
                e = self.entry(net, kw, n)
                if kw == 'Pvt':
                    if 'CM' in e['flags'] and rng.random() < PVT_HOST_NAME_P:
                        e['sys'] = 'f%d.n%d.z%d.%s' % (n, net.number, zone, PVT_HOST_DOMAIN)
                    else:
                        net.legal_pvt.add(n)
                net.entries.append(e)
        return net

    def build(self):
        rng = self.rng
        next_net = 100
        for zone, zname, regions in ZONES:
            first_country = regions[0][1]
            self.zone_country[zone] = first_country
            zentry = {'kw': 'Zone', 'num': zone, 'sys': zname, 'loc': zname + '_Zone',
                      'sysop': self.sysop(), 'phone': None, 'baud': 9600,
                      'flags': ['CM', 'XA', 'V34', 'IBN']}
            self.layout.append(('zone', zone, zentry))
            for region, country in regions:
                self.region_country[region] = country
                rentry = {'kw': 'Region', 'num': region,
                          'sys': COUNTRY_WORD.get(country, 'Region_%d' % region),
                          'loc': COUNTRY_WORD.get(country, country), 'sysop': self.sysop(),
                          'phone': None, 'baud': 9600,
                          'flags': rng.choice([['CM', 'XA', 'IBN'], ['CM', 'V34', 'XX'],
                                               ['MO', 'CM', 'INA:' + self.host_name(), 'IBN']])}
                self.layout.append(('region', region, rentry, country))
                count = max(1, int(self.nets_per_region * rng.uniform(0.5, 1.5)))
                for _ in range(count):
                    net = self.build_net(next_net, zone, country)
                    self.nets.append(net)
                    self.layout.append(('net', net))
                    next_net += rng.choice((1, 1, 1, 2, 3, 5))
                    if next_net > 65535:
                        sys.exit('too many nets for 16-bit network numbers')
        for item in self.layout:
            if item[0] in ('zone', 'region'):
                e = item[-2] if item[0] == 'region' else item[2]
                country = item[3] if item[0] == 'region' else self.zone_country[item[1]]
                cc, clens, slens, _ = COUNTRIES[country]
                e['phone'] = '%s-%s-%s' % (cc, self.digits(min(clens)), self.digits(max(slens)))

    # ---- editions -----------------------------------------------------------

    def churn(self, net):
        """Small week-to-week changes of one net: a node goes down or comes
        back, changes its flags or its phone, leaves, or a new one joins."""
        rng = self.rng
        if len(net.entries) < 2:
            return
        i = rng.randrange(1, len(net.entries))
        e = net.entries[i]
        r = rng.random()
        if e['kw'] == 'Hub':
            return
        if e['kw'] in ('Hold', 'Down'):
            if r < 0.5:
                e['kw'] = ''           # back up
            return
        if r < 0.04:
            if e['kw'] == '':
                e['kw'] = rng.choice(('Hold', 'Down'))
        elif r < 0.6:
            e['flags'], e['baud'] = self.flags(net, e['num'])
        elif r < 0.75 and e['phone'] != '-Unpublished-':
            e['phone'] = self.phone(net, rng.choice(net.cities)[0])
        elif r < 0.87:
            del net.entries[i]
        else:
            used = {x['num'] for x in net.entries[1:]}
            n = rng.randint(1, 999)
            if n not in used:
                net.entries.insert(i, self.entry(net, '', n))

    def edition_lines(self, index):
        """All lines of edition `index` (0-based), faults not yet applied."""
        rng = self.rng
        day = 2 + 7 * (index % 52)
        month = 0
        d = day
        while d > MONTH_DAYS[month]:
            d -= MONTH_DAYS[month]
            month += 1
        year = 1989 + index // 52
        head = {'weekday': WEEKDAYS[0], 'date': '%s %d, %d' % (MONTHS[month], d, year),
                'day': day, 'crc': rng.randint(0, 65535)}
        lines = [('c', p.format(**head)) for p in PROLOGUE]
        for item in self.layout:
            kind = item[0]
            if kind == 'zone':
                lines.append(('c', ';'))
                lines.append(('c', ';S  Zone %d: %s' % (item[1], item[2]['sys'])))
                lines.append(('c', ';S  Zone mail hour and routing: see the zone segment.'))
                lines.append(('c', ';'))
                lines.append(('e', item[2], None))
            elif kind == 'region':
                lines.append(('c', ';'))
                for c in REGION_COMMENTS:
                    lines.append(('c', c.format(num=item[1])))
                lines.append(('c', ';'))
                lines.append(('e', item[2], None))
            else:
                net = item[1]
                if index > 0:
                    for _ in range(1 + len(net.entries) // 40):
                        if rng.random() < 0.35:
                            self.churn(net)
                lines.append(('c', ';'))
                for e in net.entries:
                    lines.append(('e', e, net))
        return lines


# --------------------------------------------------------------------------
# Writing lines, with the faults.

def render(e, flags=None):
    fields = [e['kw'], str(e['num']), e['sys'], e['loc'], e['sysop'], e['phone'], str(e['baud'])]
    fields += e['flags'] if flags is None else flags
    return ','.join(fields)


def faulty(rng, world, e, net):
    """The entry `e` as a line with one fault of a random kind."""
    kind = weighted(rng, FAULTS)
    f = dict(e)
    flags = list(e['flags'])
    admin = e['kw'] in ('Zone', 'Region', 'Host')
    if kind == 'bad_prefix' and not admin:
        f['kw'] = rng.choice(BAD_PREFIXES)
    elif kind == 'blank_in_name':
        key = rng.choice(('sys', 'loc', 'sysop'))
        f[key] = f[key].replace('_', ' ', 1) if '_' in f[key] else f[key] + ' BBS'
    elif kind == 'bad_phone':
        f['phone'] = rng.choice(BAD_PHONES)
    elif kind == 'foreign_phone' and net is not None:
        other = rng.choice(world.nets)
        if other.country != net.country:
            f['phone'] = world.phone(other, other.cities[0][0])
        else:
            f['phone'] = '9-' + world.digits(9)
    elif kind == 'unknown_flag':
        flags.insert(rng.randint(0, len(flags)), rng.choice(UNKNOWN_FLAGS))
    elif kind == 'plus_flag':
        flags.insert(rng.randint(0, len(flags)), rng.choice(PLUS_FLAGS))
    elif kind == 'bad_char_flag':
        flags.insert(rng.randint(0, len(flags)), rng.choice(BAD_CHAR_FLAGS))
    elif kind == 'implied_flag':
        a, b = rng.choice(IMPLIED_PAIRS)
        cut = flags.index('U') if 'U' in flags else len(flags)
        normal = [x for x in flags[:cut] if x != a and x != b]
        normal.insert(rng.randint(0, len(normal)), a)
        normal.insert(rng.randint(0, len(normal)), b)
        flags = normal + flags[cut:]
    elif kind == 'illegal_pvt' and not admin and net is not None:
        f['kw'] = 'Pvt'
        f['phone'] = '-Unpublished-'
        if e['num'] in net.legal_pvt:
            f['num'] = e['num'] + 1000
        flags = [x for x in flags if x != 'CM']
    elif kind == 'bad_number':
        f['num'] = rng.choice(('65536', '123456', '12a', '', '-5', '99999999999'))
    elif kind == 'bad_baud':
        f['baud'] = rng.choice(('9600bps', '', '33.6k', 'V34', '-'))
    elif kind == 'short_line':
        return ','.join(render(f, flags).split(',')[:rng.randint(2, 6)])
    elif kind == 'long_line':
        flags += ['INA:' + '.'.join(world.host_name() for _ in range(4)), 'IBN', 'ITN', 'IFC',
                  'PING', 'TRACE', 'IEM:' + world.host_name()]
    return render(f, flags)


def generate(args, out):
    """Writes exactly args.lines CR LF lines, then a Ctrl-Z, to `out`."""
    world = World(args.seed, args.nets_per_region, args.net_size)
    rng = random.Random(args.seed * 7919 + 1)   # faults and headers, apart from the world
    written = 0
    edition = 0
    buf = []
    while written < args.lines:
        for item in world.edition_lines(edition):
            if item[0] == 'c':
                line = item[1]
            else:
                e, net = item[1], item[2]
                if rng.random() < args.fault_rate:
                    line = faulty(rng, world, e, net)
                else:
                    line = render(e)
            buf.append(line)
            written += 1
            if written == args.lines:
                break
            if len(buf) >= 8192:
                out.write(('\r\n'.join(buf) + '\r\n').encode('latin-1'))
                buf = []
        edition += 1
    if buf:
        out.write(('\r\n'.join(buf) + '\r\n').encode('latin-1'))
    out.write(b'\x1a')
    return world


# --------------------------------------------------------------------------
# The configuration: the base configuration, then one "network" rule for every
# net (and for every zone and region, which are the current network of their
# own line and of their independents), and the legal private nodes.

def read_config(path, depth=0):
    """The lines of a configuration file with every "include" replaced by the
    lines of the file it names, so that the result is one self-contained file.
    Names are taken relative to the including file's folder (the example
    configuration is meant to be run in its own folder)."""
    with open(path, 'rb') as f:
        text = f.read().decode('latin-1').replace('\r', '').split('\x1a')[0]
    out = []
    for line in text.split('\n'):
        stmt = line.lstrip(' \t')
        if stmt.lower().startswith('include') and depth < 20:
            name = stmt[7:].lstrip(' \t').split(' ')[0].split('\t')[0]
            out.append('; (%s, included here)' % name)
            out += read_config(os.path.join(os.path.dirname(path), name), depth + 1)
        else:
            out.append(line)
    return out


def config_text(world, base_lines):
    # The base's own networks are those of its example list; ours replace them.
    kept = [line for line in base_lines
            if not line.lstrip(' \t').lower().startswith(('network', 'legal_pvt'))]
    lines = ['\n'.join(kept).rstrip('\n'), '',
             '; Phone rules and private nodes of every network of the generated list.']
    for zone, country in sorted(world.zone_country.items()):
        lines.append('network %d - %s' % (zone, COUNTRIES[country][0]))
    for region, country in sorted(world.region_country.items()):
        lines.append('network %d - %s' % (region, COUNTRIES[country][0]))
    for net in world.nets:
        cc = COUNTRIES[net.country][0]
        prefixes = ' '.join(cc + code for code, _ in net.cities)
        length = '-' if net.any_length else str(len(cc) + len(net.cities[0][0]) + net.sublen)
        lines.append('network %d %s %s' % (net.number, length, prefixes))
        if net.era != 'old':
            lines.append('network %d - 00' % net.number)   # placeholders of IP-only nodes
        pvts = sorted(net.legal_pvt)
        for i in range(0, len(pvts), 40):
            lines.append('legal_pvt %d %s' % (net.number, ' '.join(map(str, pvts[i:i + 40]))))
    return '\n'.join(lines) + '\n'


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('--lines', type=int, default=1000000, help='number of lines (default 1000000)')
    ap.add_argument('--seed', type=int, default=20250308, help='random seed')
    ap.add_argument('--out', default='-', help='nodelist file (default standard output)')
    ap.add_argument('--config', help='also write the configuration to this file')
    ap.add_argument('--base-config',
                    default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..',
                                         'examples', 'Orvek.cfg'),
                    help='configuration whose flags and implications are used, with its '
                         'includes written in; its network and legal_pvt statements are left '
                         'out (default: examples/Orvek.cfg)')
    ap.add_argument('--fault-rate', type=float, default=0.03,
                    help='share of entries made faulty on purpose (default 0.03)')
    ap.add_argument('--nets-per-region', type=float, default=14,
                    help='mean number of nets per region (default 14, about 450 nets)')
    ap.add_argument('--net-size', type=float, default=2.6,
                    help='log of the median net size (default 2.6, a median of 13 entries)')
    args = ap.parse_args()

    if args.out == '-':
        world = generate(args, sys.stdout.buffer)
    else:
        with open(args.out, 'wb') as f:
            world = generate(args, f)
    if args.config:
        base_lines = read_config(args.base_config)
        with open(args.config, 'wb') as f:
            f.write(config_text(world, base_lines).encode('latin-1'))


if __name__ == '__main__':
    main()
