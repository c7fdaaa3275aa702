#pragma once
// The engine of the outgoing EDI messages: a template (the Instrucciones of
// a message configuration) and a field function make the message's text.
// A template holds named sections, comment lines ("//") and placeholders
// ("{Campo;Formato}", or between "<C>" and "</C>"); the generator runs the
// sections in its own order and answers the placeholders, the engine keeps
// the counts that trailers carry (segments, VDA records, X12 levels).
// The engine itself touches no database and no file (GrabacionEDI.h does).
#include "edi/outgoing/FormatoEDI.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// Which generator runs the engine: the order response or the despatch
// advice of a delivery note. Each has its own headers, counting rule and
// engine-level fields.
enum class TGeneradorPlantillaEDI { RespuestaPedido, Albaran };

// The run state of one message; it starts at zero and lives for one call.
struct TEstadoPlantillaEDI {
    int NumeroSegmentos = 0;
    // Records 711 … 719 written so far (VDA 4913).
    std::array<int, 9> NumeroSegmentosVDA{};
    int NivelJerarquico = 0;
    int NivelJerarquicoPadre = 0;
    int NivelJerarquicoContenedor = 0;
    int TipoJerarquia = 0;
    // The last X12 levels "S", "O" and "P".
    int NivelEnvio = 0;
    int NivelPedido = 0;
    int NivelEmbalaje = 0;
    QString ClaseEnvase;
    int NumeroEnvasesContenedor = 0;
    double CantidadPorContenedor = 0;
    // The last line of [SISTEMA] (despatch advice).
    QString ModoSistema;

    // The counters and levels back to zero (the mode and the package data
    // stay).
    void ReiniciarContadores();
};

class TMotorPlantillaEDI {
public:
    // The generator's answer to a placeholder: field name, format (in the
    // order response with "|" already turned into ";"), and the label and
    // lot handed to this run of the section. It starts from the name, so a
    // name it does not know is written as itself.
    using TFuncionCampo = std::function<QString(const QString& Campo, const QString& Formato,
                                                const QString& Etiqueta, const QString& Lote)>;

    // TipoMensaje: the despatch advice's type ("DESADV", "AVIEXP", "VDA",
    // "X12 856"…), whose first three characters choose the counting rule;
    // the order response counts as EDIFACT whatever it is given.
    TMotorPlantillaEDI(TGeneradorPlantillaEDI Generador, const QString& TipoMensaje, TFuncionCampo Funcion);

    // Splits the template into the generator's sections: comment lines are
    // dropped, a line starting with "[" is a header (the current section
    // when it is exactly one of the generator's headers), other lines join
    // the current section; lines before the first header are dropped.
    void CargarSeccionesPlantilla(const QString& Plantilla);
    // The lines of a section by its list name ("CABECERA", "LINEAS",
    // "LINEAS_CABECERA"…); empty when the template has none.
    QStringList LineasSeccion(const QString& Seccion) const;

    // Writes the lines of a section. In the despatch advice [SISTEMA] is
    // never written: its last line becomes the system mode.
    void EscribirSeccion(const QString& Seccion, const QString& Etiqueta = QString(),
                         const QString& Lote = QString());
    // Counts, substitutes and appends one template line.
    void EscribirLineaMensaje(const QString& Linea, const QString& Etiqueta = QString(),
                              const QString& Lote = QString());
    // The written form of one template line. A format that does not fit its
    // value throws FormatoEDI::TErrorFormatoEDI with the field's name.
    QString SustituirCamposLinea(const QString& Linea, const QString& Etiqueta = QString(),
                                 const QString& Lote = QString());

    // The message's bytes: Windows-1252 without byte-order mark, every line
    // ended by CR LF, or with RetornoDeCarro off the lines joined into one
    // followed by one CR LF; no line, no byte.
    QByteArray Bytes(bool RetornoDeCarro) const;

    // ---- Helpers of the field functions ----
    // A data value (a name, an address, an item's text) as the message
    // carries it: after the release character in EDIFACT and ODETTE
    // messages (EscaparDatos), as it is otherwise.
    QString Dato(const QString& Texto) const;
    // A data value through the text format: the pattern's characters are
    // the template's and stay; only the value is escaped. An empty format
    // writes the value itself.
    QString DatoConFormato(const QString& Formato, const QString& Texto) const;
    // An integer through the text format ("%d", "%8.8d"); an empty format
    // writes its digits.
    static QString EnteroConFormato(const QString& Formato, qlonglong Valor);
    // A code the firm may keep as a number or as a text (our supplier code
    // at the customer): an integer goes through the integer format, and
    // when it is not one, or the format does not take an integer, the code
    // is written as a data value as it stands.
    QString CodigoConFormato(const QString& Formato, const QString& Codigo) const;

    TGeneradorPlantillaEDI Generador() const { return fGenerador; }
    // "EDIFACT", "X12" or "VDA": the counting rule in force.
    QString Regla() const { return fRegla; }

    // The vehicle registration the caller gives (despatch advice).
    QString Matricula;
    // Data values escaped with the release character "?".
    bool EscaparDatos = false;
    TEstadoPlantillaEDI Estado;
    // The message as written so far.
    QStringList Salida;

private:
    void ContarLinea(const QString& Linea);
    void NivelX12(const QString& Linea);
    // The engine's own answer to a field (despatch advice); false when the
    // generator answers it.
    bool CampoMotor(const QString& Campo, const QString& Formato, QString& Valor) const;

    TGeneradorPlantillaEDI fGenerador;
    QString fRegla;
    TFuncionCampo fFuncion;
    QHash<QString, QString> fCabeceras; // header line -> list name
    QHash<QString, QStringList> fSecciones;
};
