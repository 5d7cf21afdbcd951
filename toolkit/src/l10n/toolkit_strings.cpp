/*
 * Builds a locale's tag and picks the toolkit's own texts for a language from a table compiled
 * into the program. Each row pairs a language code with its texts in the field order of
 * ToolkitStrings, so a new field needs a value at the same position in every row; a row left short
 * ends in empty texts. The lookup scans the rows in order and returns a reference into the table.
 */
#include "toolkit/src/l10n/toolkit_strings.h"

#include <array>
#include <utility>

namespace toolkit {

// Empty parts add no hyphen, so "zh" with no script and country "TW" gives "zh-TW".
std::string Locale::tag() const {
  std::string out = languageCode;
  if (!scriptCode.empty()) out += "-" + scriptCode;
  if (!countryCode.empty()) out += "-" + countryCode;
  return out;
}

namespace {

using Entry = std::pair<std::string_view, ToolkitStrings>;

// clang-format off
const std::array<Entry, 16> kStrings = {{
  {"en", {"More options", "View licences", "Close", "Copy", "Select all", "Licences", "Back",
          "No licences are listed."}},
  {"ru", {"Дополнительные параметры", "Просмотреть лицензии", "Закрыть", "Копировать",
          "Выделить всё", "Лицензии", "Назад", "Лицензии не указаны."}},
  {"id", {"Opsi lainnya", "Lihat lisensi", "Tutup", "Salin", "Pilih semua", "Lisensi", "Kembali",
          "Tidak ada lisensi yang tercantum."}},
  {"cs", {"Další možnosti", "Zobrazit licence", "Zavřít", "Kopírovat", "Vybrat vše", "Licence",
          "Zpět", "Nejsou uvedeny žádné licence."}},
  {"de", {"Weitere Optionen", "Lizenzen anzeigen", "Schließen", "Kopieren", "Alles auswählen",
          "Lizenzen", "Zurück", "Keine Lizenzen aufgeführt."}},
  {"es", {"Más opciones", "Ver licencias", "Cerrar", "Copiar", "Seleccionar todo", "Licencias",
          "Atrás", "No hay licencias que mostrar."}},
  {"fr", {"Plus d’options", "Afficher les licences", "Fermer", "Copier", "Tout sélectionner",
          "Licences", "Retour", "Aucune licence n’est répertoriée."}},
  {"it", {"Altre opzioni", "Visualizza licenze", "Chiudi", "Copia", "Seleziona tutto", "Licenze",
          "Indietro", "Nessuna licenza elencata."}},
  {"nl", {"Meer opties", "Licenties bekijken", "Sluiten", "Kopiëren", "Alles selecteren",
          "Licenties", "Terug", "Er zijn geen licenties vermeld."}},
  {"pl", {"Więcej opcji", "Wyświetl licencje", "Zamknij", "Kopiuj", "Zaznacz wszystko",
          "Licencje", "Wstecz", "Brak wymienionych licencji."}},
  {"pt", {"Mais opções", "Ver licenças", "Fechar", "Copiar", "Selecionar tudo", "Licenças",
          "Voltar", "Não há licenças listadas."}},
  {"sv", {"Fler alternativ", "Visa licenser", "Stäng", "Kopiera", "Markera allt", "Licenser",
          "Tillbaka", "Inga licenser listas."}},
  {"tr", {"Diğer seçenekler", "Lisansları görüntüle", "Kapat", "Kopyala", "Tümünü seç",
          "Lisanslar", "Geri", "Listelenen lisans yok."}},
  {"zh", {"更多选项", "查看许可证", "关闭", "复制", "全选", "许可证", "返回", "未列出任何许可证。"}},
  {"ja", {"その他のオプション", "ライセンスを表示", "閉じる", "コピー", "すべて選択", "ライセンス",
          "戻る", "ライセンスはありません。"}},
  {"ko", {"추가 옵션", "라이선스 보기", "닫기", "복사", "모두 선택", "라이선스", "뒤로",
          "표시할 라이선스가 없습니다."}},
}};
// clang-format on

}  // namespace

// The result refers to static storage, so it stays valid after `locale` is gone.
const ToolkitStrings& ToolkitStrings::of(const Locale& locale) {
  for (const auto& [code, strings] : kStrings) {
    // Script and country play no part: pt-BR gets the "pt" texts and zh-Hant-TW the simplified
    // "zh" ones. The comparison is case-sensitive, so "PT" matches no row.
    if (code == locale.languageCode) return strings;
  }
  // The first row must stay English, since a code without a row, such as "fi", ends here.
  return kStrings[0].second;
}

}  // namespace toolkit
