// The two models of the auxiliary-file fixtures: an empty one and a small
// realistic one. The realistic model (statement numbers on the left):
//
//   1 fm  SHARE(c,r) = SALES(c,r) / PRICE(c)      (coefficient refs 3, 1, 2)
//   2 rd  SALES from file BASEDATA header "SALE"  (1)
//   3 rd  PRICE from file BASEDATA header "PRIC"  (2)
//   4 st  set ALLCOM = COM + "extra"
//   5 lp  loop begin OUTER over REG
//   6 lp    loop begin INNER over COM
//   7 fm      TOTAL = TOTAL + SALES(c,r)           (5, 1)
//   8 lp    loop end INNER
//   9 lp  loop end OUTER
//  10 wr  SHARE to file RESULTS (not a table)     (3)
//  11 wr  a table of SHARE and PRICE to REPORT    (3, 2)
//  12 ds  PRICE                                    (2)
//  13 tr  header "SALE" from BASEDATA to RESULTS
//  14 as  assertion on SHARE                       (3)
//  15 ss  subset FWD of TIME
//  16 ud  update of PRICE                          (2)
//  17 mf  mapping COM to ALLCOM
//
// Sets: 1 COM, 2 REG, 3 TIME (intertemporal), 4 FWD, 5 ALLCOM (the set
// expression COM + "extra"), 6 YEAR. Variables of every status (condensed,
// backsolved, omitted, substituted), three equations (two condensed), one
// complementarity.
#include "solver/model/testsupport/aux_model.h"

namespace kx_testing {

aux_model empty_model() { return aux_model{}; }

aux_model realistic_model() {
  aux_model m;
  m.statements = {
      {.igtp = "fm", .iglno = 10, .igcno = 1, .csr = {3, 1, 2}, .igtbn = 1},
      {.igtp = "rd", .iglno = 12, .igcno = 1, .csr = {1}, .igtbn = 1},
      {.igtp = "rd", .iglno = 13, .igcno = 1, .csr = {2}, .igtbn = 2},
      {.igtp = "st", .iglno = 15, .igcno = 3, .igtbn = 1},
      {.igtp = "lp", .iglno = 17, .igcno = 1, .igtbn = 1},
      {.igtp = "lp", .iglno = 18, .igcno = 3, .igtbn = 2},
      {.igtp = "fm", .iglno = 19, .igcno = 5, .csr = {5, 1}, .igtbn = 2},
      {.igtp = "lp", .iglno = 20, .igcno = 3, .igtbn = 3},
      {.igtp = "lp", .iglno = 21, .igcno = 1, .igtbn = 4},
      {.igtp = "wr", .iglno = 23, .igcno = 1, .csr = {3}, .igpostsim = 'y', .igtbn = 1},
      {.igtp = "wr", .iglno = 24, .igcno = 1, .csr = {3, 2}, .igpostsim = 'y', .igtbn = 2},
      {.igtp = "ds", .iglno = 25, .igcno = 1, .csr = {2}, .igtbn = 1},
      {.igtp = "tr", .iglno = 26, .igcno = 1, .igtbn = 1},
      {.igtp = "as", .iglno = 27, .igcno = 2, .csr = {3}, .igtbn = 1},
      {.igtp = "ss", .iglno = 28, .igcno = 1, .igtbn = 1},
      {.igtp = "ud", .iglno = 30, .igcno = 1, .csr = {2}, .igtbn = 1},
      {.igtp = "mf", .iglno = 31, .igcno = 1, .igpostsim = 'y', .igtbn = 1},
  };
  m.formulas = {
      {.fmhasras = 'n', .lhsmap = {1, 2}, .fminit = 'n', .fmlscn = 3, .fmtp = 'r'},
      {.fmhasras = 'y',
       .lhsmap = {4},
       .fminit = 'y',
       .fmlscn = 5,
       .fmtp = 'r',
       .fmhasrandom = 'y',
       .fminitwrudv = 'y',
       .fminitwrudvfileno = 2,
       .fminitwrudvheader = "TOTL",
       .fminitwrudvlongname = "Total sales, initial value"},
  };
  m.loops = {
      {.igno = 5, .beginendtype = 'b', .indexnumber = 1, .setnumber = 2, .matchingigno = 9, .loopname = "OUTER",
       .looplevel = 1},
      {.igno = 6, .beginendtype = 'b', .indexnumber = 2, .setnumber = 1, .matchingigno = 8, .loopname = "INNER",
       .looplevel = 2},
      {.igno = 8, .beginendtype = 'e', .indexnumber = 2, .setnumber = 1, .matchingigno = 6, .loopname = "INNER",
       .looplevel = 2},
      {.igno = 9, .beginendtype = 'e', .indexnumber = 1, .setnumber = 2, .matchingigno = 5, .loopname = "OUTER",
       .looplevel = 1},
  };
  m.innam = {"NREG", "NCOM"};
  m.coefficients = {
      {.csnam = "SALES", .sets = {1, 2}, .csow = 'y', .cslb = "Sales by commodity and region", .csvrp = 1,
       .csrc = 'y'},
      {.csnam = "PRICE", .sets = {1}, .csow = 'y', .csnud = 'y', .cslb = "Price of each commodity", .csvrp = 2},
      {.csnam = "SHARE", .sets = {1, 2}, .cssmch = 'y', .csas = 'y', .csvpqtype = 'p', .cslb = "Regional share",
       .cspostsim = 'y', .csmptp = "sh"},
      {.csnam = "NAME", .cstp = 's', .cschlen = 8, .csmpdm = 1, .csmpcd = 5, .cslb = "A text"},
      {.csnam = "TOTAL", .cstp = 'r', .csiufm = 'y', .csdif = 2, .cslb = "Total sales"},
  };
  m.csvrst = {'u', 'r'};
  m.numucs = 1;
  m.sets = {
      {.stnam = "COM", .stszub = 2, .stadd = 1, .stlb = "Commodities", .stelhd = "COMS", .stelfn = 1,
       .stelst = 'r', .stszst = 'k'},
      {.stnam = "REG", .stszub = 2, .stadd = 3, .stlb = "Regions", .stelst = 'k', .stszst = 'k'},
      {.stnam = "TIME", .stszub = 3, .stadd = 5, .stlb = "Years", .sttp = 'i', .stiscn = 0, .stiecn = 2,
       .stisin = 0, .stiein = 2, .stistm = "t", .stszcn = 0, .stszst = 'k'},
      {.stnam = "FWD", .stszub = 2, .stadd = 8, .stlb = "Years after the first", .sttp = 'i', .stiscn = 1,
       .stiecn = 2, .stisin = 1, .stiein = 2, .stistm = "t"},
      {.stnam = "ALLCOM", .stszub = 3, .stadd = 10, .stlb = "Commodities and one more", .stpostsim = 'n',
       .setexp = {1, -5, -21}, .singletons = {"extra"}},
      {.stnam = "YEAR", .stszub = -1, .stlb = "Post-simulation years", .stszcn = 5, .stszst = 'c',
       .stpostsim = 'y'},
  };
  m.subsets = {
      {.ssltsn = 4, .ssbgsn = 3, .ssenfn = 0, .ssenhd = "", .sspostsim = 'n', .sstp = 'a'},
      {.ssltsn = 1, .ssbgsn = 5, .ssenfn = 1, .ssenhd = "CSUB", .sspostsim = 'n', .sstp = 'r'},
  };
  m.files = {
      {.flsm = 'n', .fltyp = "old", .flstat = 'a', .flfm = 'h', .fllnam = "BASEDATA", .flanam = "basedata.har",
       .fltoo = "", .fludst = 'n'},
      {.flsm = 'y', .fltyp = "new", .flstat = 'u', .flfm = 'h', .fllnam = "RESULTS", .fltoo = "", .fludst = 'y'},
      {.flsm = 'n', .fltyp = "new", .flstat = 'a', .flfm = 't', .fllnam = "REPORT", .flanam = "report.txt",
       .fltoo = "csv", .flspsp = 'y', .fludst = 'n'},
  };
  m.fludst_last = 'x';
  m.reads = {
      {.rdfln = 1, .rdarg = {1, 2, 0, 0, 0, 0, 0}, .rdhd = "SALE", .rdtp = 'h', .rdlnm = "Sales data"},
      {.rdfln = 1, .rdarg = {-2, 0, 0, 0, 0, 0, 0}, .rdseteltisin = {1, 0, 0, 0, 0, 0, 0}, .rdinit = 'y',
       .rdhd = "PRIC", .rdtp = 'h', .rdlnm = "Price of mfg", .rdifheaderexists = 'y'},
  };
  m.transfers = {{.trfln1 = 1, .trfln2 = 2, .trhd = "SALE", .trifheaderexists = 'y'}};
  m.writes = {
      // Not a table: its count of table entries is on file and must not count.
      {.wrfln = 2, .wrhd = "SHAR", .wrvltp = 'u', .wrln = "Shares", .wrlb = "Regional shares",
       .wrarg = {1, 2, 0, 0, 0, 0, 0}, .wrcsn = 3, .wrtabletype = 'n', .numcvwritetable = 5, .wrvar = 'n',
       .wrtp = 'h'},
      {.wrfln = 3, .wrhd = "", .wrln = "Table of shares", .wrlb = "Shares and prices", .wrcsn = 3,
       .wrtabletype = 't', .cvwritetable = {3, 2, -1}, .wrvar = 'y', .wrtp = 't', .wrmaptp = 'm'},
  };
  m.displays = {{.dslb = "Prices", .dsarg = {1, 0, 0, 0, 0, 0, 0}, .dscsn = 2}};
  m.variables = {
      {.vcnam = "p_X", .vcstat = 'c', .sets = {1, 2}, .vcpgch = 'y', .vclb = "Output", .csm = {1, 3},
       .vclev = 0, .vcvpqtype = 'p', .vcbseq = 0, .vctp = 'p', .vchasios = 'n'},
      {.vcnam = "p_Y", .vcstat = 'b', .sets = {1}, .vclb = "Price index", .csm = {2}, .vclev = 2,
       .vclevc = "PRICE", .vcvpqtype = 'p', .vcbseq = 2, .vctp = 'p'},
      {.vcnam = "d_Z", .vcstat = 'o', .vclb = "Omitted", .vcvpqtype = 'c', .vctp = 'c'},
      {.vcnam = "q_W", .vcstat = 's', .sets = {2}, .vclb = "Substituted", .csm = {5}, .vcvpqtype = 'q',
       .vcbseq = 3, .vctp = 'p', .vchasios = 'y'},
      {.vcnam = "p_V", .vcstat = 'c', .sets = {3}, .vclb = "Over time", .vcvpqtype = 'v', .vctp = 'p'},
  };
  m.cvctp = {'p', 'p'};
  m.bvctp = {'p'};
  m.equations = {
      {.eqnam = "E_X", .eqlb = "Market clearing", .eqstat = 'c', .sets = {1, 2}, .eqpgch = 'y', .eqnsubmat = 2},
      {.eqnam = "E_Y", .eqlb = "Backsolved price", .eqstat = 'b', .sets = {1}, .eqnsubmat = 1},
      {.eqnam = "E_V", .eqlb = "Accumulation", .eqstat = 'c', .sets = {3}, .eqnsubmat = 1},
  };
  // Per equation, three numbers per variable in it (the variable, its
  // occurrences, where its arguments are described in the two lists below).
  m.eqoccinfo = {1, 1, 1, 2, 1, 3, 2, 1, 4, 5, 1, 5};
  m.vcoccinfo = {1, 2, 1, 1, 1};
  m.vcoccsinfo = {1, 2, 1, 1, 3};
  m.complementarities = {{.cpint = {1, 5, 0, 2, 1, 0, 3, 0, 0, 1, 4}, .cpchar = "COMP1 p_V lower bound 0"}};
  m.mappings = {{.mfdomain = 1, .mfcodomain = 5, .mfneededforngorfv = 'b'}};
  m.updates = {{.udtp = 'p', .udlscn = 2, .cvi = {1, 2}}};
  m.svfm = 'y';
  m.cits = 'n';
  m.mxdp = 2;
  return m;
}

}  // namespace kx_testing
