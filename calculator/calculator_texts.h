// SPDX-License-Identifier: GPL-2.0-or-later
// The calculator's texts as code-page-437 bytes, each under its readable form.
#pragma once

//  HELIOX4 2.1/95
inline constexpr char versionLabel[] = " HELIOX4 2.1/95 ";
//    ESTE PROGRAMA CALCULA LA RADIACION INCIDENTE SOBRE UN PLANO CON
inline constexpr char explanation1[] = "   ESTE PROGRAMA CALCULA LA RADIACION INCIDENTE SOBRE UN PLANO CON";
//      CUALQUIER PENDIENTE Y EN CUALQUIER EPOCA DEL AÑO, CADA HORA
inline constexpr char explanation2[] = "     CUALQUIER PENDIENTE Y EN CUALQUIER EPOCA DEL A\xA5O, CADA HORA  ";
//   ................... Modelo de LIU & JORDAN .....................
inline constexpr char explanation3[] = "  ................... Modelo de LIU & JORDAN .....................";
//                Realizado por Arq. Ballesterovanich
inline constexpr char explanation4[] = "               Realizado por Arq. Ballesterovanich                ";
//  Latitud negativa para el hemisferio sur. Acimut 0= sur, 180= norte.
inline constexpr char hemisphereNote[] = " Latitud negativa para el hemisferio sur. Acimut 0= sur, 180= norte.";
//                  Localidad y pais :
inline constexpr char labelPlace[] = "                 Localidad y pais :";
//                           Latitud :
inline constexpr char labelLatitude[] = "                          Latitud :";
//            Día del mes a calcular :
inline constexpr char labelDay[] = "           D\xA1" "a del mes a calcular :";
//                    Mes a calcular :
inline constexpr char labelMonth[] = "                   Mes a calcular :";
//                   Acimut del plano:
inline constexpr char labelAzimuth[] = "                  Acimut del plano:";
//                Pendiente del plano:
inline constexpr char labelSlope[] = "               Pendiente del plano:";
//       Reflectancia del suelo (0.2):
inline constexpr char labelReflectance[] = "      Reflectancia del suelo (0.2):";
//    Coef. claridad atmosférica KT  :
inline constexpr char labelClearness[] = "   Coef. claridad atmosf\x82rica KT  :";
//  Los valores introducidos son correctos (S/N)
inline constexpr char questionConfirm[] = " Los valores introducidos son correctos (S/N) ";
//       Desea imprimir los resultados     (S/N)
inline constexpr char questionPrint[] = "      Desea imprimir los resultados     (S/N) ";
//       Desea realizar otros cálculos     (S/N)
inline constexpr char questionAnother[] = "      Desea realizar otros c\xA0lculos     (S/N) ";
//                   RADIACION SOLAR HORARIA EN (W/m²)
inline constexpr char tableTitle[] = "                  RADIACION SOLAR HORARIA EN (W/m\xFD)                    ";
// ┌────┬───────────────────────────────┐┌────┬───────────────────────────────┐
inline constexpr char tableTop[] = "\xDA\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF\xDA\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF";
// │HORA│ DIRECTA  DIFUSA  REFLEJ. TOTAL││HORA│ DIRECTA  DIFUSA  REFLEJ. TOTAL│
inline constexpr char tableHeading[] = "\xB3HORA\xB3 DIRECTA  DIFUSA  REFLEJ. TOTAL\xB3\xB3HORA\xB3 DIRECTA  DIFUSA  REFLEJ. TOTAL\xB3";
// ├────┼───────────────────────────────┤├────┼───────────────────────────────┤
inline constexpr char tableRule[] = "\xC3\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4\xC3\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4";
// │    │                               ││    │                               │
inline constexpr char tableEmptyRow[] = "\xB3    \xB3                               \xB3\xB3    \xB3                               \xB3";
// └────┴───────────────────────────────┘├────┼───────────────────────────────┤
inline constexpr char tableBottom[] = "\xC0\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9\xC3\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4";
//  Radiación global         Total diario│    │                               │
inline constexpr char tableTotalsRow[] = " Radiaci\xA2n global         Total diario\xB3    \xB3                               \xB3";
//                                       └────┴───────────────────────────────┘
inline constexpr char tableTotalsBottom[] = "                                      \xC0\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9";
//  MJ/m²dia
inline constexpr char screenUnit[] = " MJ/m\xFD" "dia";
// ----- Programa HELIOX4 --------------- Versión 04/06/95 -----
inline constexpr char reportBanner[] = "----- Programa HELIOX4 --------------- Versi\xA2n 04/06/95 -----";
//                  LOCALIDAD Y PAIS :
inline constexpr char reportPlace[] = "                 LOCALIDAD Y PAIS : ";
//                           LATITUD :
inline constexpr char reportLatitude[] = "                          LATITUD :";
//            DIA DEL MES A CALCULAR :
inline constexpr char reportDay[] = "           DIA DEL MES A CALCULAR :";
//                    MES A CALCULAR :
inline constexpr char reportMonth[] = "                   MES A CALCULAR :";
//                            ACIMUT :
inline constexpr char reportAzimuth[] = "                           ACIMUT :";
//                         PENDIENTE :
inline constexpr char reportSlope[] = "                        PENDIENTE :";
//            REFLECTANCIA DEL SUELO :
inline constexpr char reportReflectance[] = "           REFLECTANCIA DEL SUELO :";
//                         COEF. KT  :
inline constexpr char reportClearness[] = "                        COEF. KT  :";
//                   IRRADIACION  EN  W / M²
inline constexpr char reportUnits[] = "                  IRRADIACION  EN  W / M\xFD                    ";
//      HORA   :  DIRECTA  :   DIFUSA  : REFLEJADA :   TOTAL
inline constexpr char reportHeading[] = "     HORA   :  DIRECTA  :   DIFUSA  : REFLEJADA :   TOTAL    ";
//     RADIACION GLOBAL DIARIA =
inline constexpr char reportDaily[] = "    RADIACION GLOBAL DIARIA = ";
//  MJ/m2.dia
inline constexpr char reportUnit[] = " MJ/m2.dia ";
